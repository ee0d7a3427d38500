#include "models/import_undo_conversation.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/import_history_queries.h"
#include "import/import_run.h"

namespace {

void warn(ImportRun& s, const QString& text) {
    s.dialogs().message({QStringLiteral("Warning"), text, Icon::Question});
}

QString question(int importno, const ImportEntry& e, const UndoResult& plan) {
    QString text = QStringLiteral(
                       "Undo import %1 of %2 into %3?\n\n%4 transactions and %5 statements will be "
                       "marked deleted; %6 rows it changed will be put back as they were")
                       .arg(importno)
                       .arg(e.filename, e.bank_desc)
                       .arg(plan.transactions)
                       .arg(plan.statements)
                       .arg(plan.restored);
    return text + QStringLiteral("\n\nDo you wish to continue?");
}

}  // namespace

QString undoneText(int importno, const UndoResult& r) {
    QString text =
        QStringLiteral("Import %1 has been undone\n%2 transactions and %3 statements are marked deleted")
            .arg(importno)
            .arg(r.transactions)
            .arg(r.statements);
    if (!r.kept.isEmpty())
        text += QStringLiteral("\nKept, because rows that stay use them: %1")
                    .arg(r.kept.join(QLatin1String(", ")));
    return text + QStringLiteral("\nThe data as it was before is kept in %1").arg(r.safetyCopy);
}

UndoResult undoImportConversation(ImportRun& s, int importno) {
    if (s.host().dbUsercd != 1) {
        warn(s, QStringLiteral("Access denied\n\nLog in as System Administrator to use this program"));
        return {};
    }
    const UndoResult plan = checkUndo(s.database(), importno);
    if (!plan.refusal.isEmpty()) {
        warn(s, plan.refusal);
        return plan;
    }
    const ImportEntry entry = *ImportHistoryQueries(s.database()).find(importno);
    if (!s.dialogs().ask(
            {QStringLiteral("Confirmation Required"), question(importno, entry, plan), Icon::Question})) {
        s.dialogs().message(
            {QStringLiteral("Information"), QStringLiteral("Undo has been cancelled"), Icon::Question});
        return {};
    }
    UndoResult r = undoImport(s.database(), s.holds(), importno, s.host().dbUsercd, s.host().programFolder);
    if (!r.undone) {
        warn(s, r.refusal);
        return r;
    }
    s.importRecord().clear();
    s.dialogs().message({QStringLiteral("Information"), undoneText(importno, r), Icon::Information});
    return r;
}
