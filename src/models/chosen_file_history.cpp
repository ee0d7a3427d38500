// The import history's part in "Get a QIF file": the run's record starts with the file, and a
// file whose bytes an import still posted had is pointed out before any step writes. Nothing
// is blocked: appending a corrected file is legitimate.

#include <QDir>

#include "core/dialogs.h"
#include "import/history/previous_imports.h"
#include "import/import_session.h"
#include "models/chosen_file_history.h"
#include "models/import_wizard.h"

void beginImportRecord(ImportWizard& w, const ChosenFile& file) {
    ImportSession& s = w.session();
    ImportRecord& record = s.importRecord();
    record.begin(s.database(), file);
    std::vector<ImportEntry> previous = previousImportsOf(s.database(), file.sha256);
    for (const ImportEntry& e : previous) {
        const QString text = previousImportText(e);
        s.workspace().msglog.add(QStringLiteral("SameFile"), text, QDir::toNativeSeparators(e.filename));
        w.dialogs().message({QStringLiteral("Information"), text, Icon::Information});
    }
    record.setPreviousImports(std::move(previous));
}
