#include "models/imports_screen.h"

#include <QFileInfo>

#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "import/import_run.h"
#include "models/import_undo_conversation.h"
#include "models/import_wizard.h"
#include "services/window_shade.h"

namespace {

QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString rowText(const ImportEntry& e) {
    return QString::number(e.importno).rightJustified(6, QLatin1Char(' ')) + QLatin1String("  ") +
           fit(e.importdt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), 16) + QLatin1String("  ") +
           fit(QFileInfo(e.filename).fileName(), 24) + QLatin1String("  ") + fit(e.bank_desc, 24) +
           QLatin1String("  ") + fit(e.appending ? QStringLiteral("append") : QStringLiteral("normal"), 6) +
           QLatin1String("  ") + QString::number(e.ntrans).rightJustified(8, QLatin1Char(' ')) +
           QLatin1String("  ") + (e.undone ? QStringLiteral("undone") : QStringLiteral("posted"));
}

// The main screen starts again from step 1 over staging built from the books as they are now.
void backToStepOne(ImportWizard& w) {
    w.setviz(false);
    w.session().props() = SharedProperties();
    w.props() = MainScreenProperties();
    w.state().setVisible("cmdBypass", false);
    w.resetAccountList();
    w.mktempfils();
    w.host().pu419S01A = 1;
    w.setviz2(false);
    w.state().setText("fname", QStringLiteral("None"));
    w.run().fname = RunValues::initchar;
    w.session().importRecord().clear();
}

}  // namespace

QString importsColumnHeading() {
    return QStringLiteral("Import") + QLatin1String("  ") + fit(QStringLiteral("When"), 16) +
           QLatin1String("  ") + fit(QStringLiteral("File"), 24) + QLatin1String("  ") +
           fit(QStringLiteral("Account"), 24) + QLatin1String("  ") + fit(QStringLiteral("Mode"), 6) +
           QLatin1String("  ") + QStringLiteral("Transact") + QLatin1String("  ") + QStringLiteral("State");
}

ImportsScreen::ImportsScreen(ImportRun& session, ScreenServices& services)
    : ScreenModel(QStringLiteral("BS419S08"), Modality::Modal), session_(session), services_(services) {
    declareControls();
}

void ImportsScreen::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblFormHead1", "Imports into this database, newest first"},
        {"lblcolHeader", ""},
        {"IMPSx", ""},
        {"cmdUndo", "Undo this import"},
        {"ESCAPE", "Close"},
        {"chkBalloons", "Show Help Balloons"},
        {"UGlink", "User Guide (for this screen)"},
    };
    for (const auto& [name, text] : controls)
        state().declare(QString::fromLatin1(name), QString::fromLatin1(text));
}

void ImportsScreen::open() {
    state().setText("lblcolHeader", importsColumnHeading());
    entries_ = ImportHistoryQueries(session_.database()).newestFirst();
    rows_.clear();
    for (const ImportEntry& e : entries_) rows_ << rowText(e);
    if (rows_.isEmpty()) rows_ << QStringLiteral("None");
    rowPicked(1);
}

void ImportsScreen::rowPicked(int row) {
    picked_ = row >= 1 && row <= static_cast<int>(entries_.size()) ? row : 0;
    state().setValue("IMPSx", picked_);
    state().setEnabled("cmdUndo", picked_ > 0 && !entries_[static_cast<std::size_t>(picked_ - 1)].undone);
}

void ImportsScreen::undoPicked() {
    if (picked_ < 1) return;
    const int row = picked_;
    const UndoResult r =
        undoImportConversation(session_, entries_[static_cast<std::size_t>(row - 1)].importno);
    if (!r.undone) return;
    undoneAny_ = true;
    open();
    rowPicked(row);
}

void showImports(ImportWizard& w) {
    if (w.host().dbUsercd != 1) {
        w.dialogs().message(
            {QStringLiteral("Warning"),
             QStringLiteral("Access denied\n\nLog in as System Administrator to use this program"),
             Icon::Question});
        return;
    }
    ImportsScreen screen(w.session(), w.screenServices());
    screen.open();
    w.offdoing = screen.name();
    lbImageClick(w, w.host(), true);
    w.navigator().open(screen);
    if (screen.undoneAny()) backToStepOne(w);
}
