#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/dialogs.h"
#include "import/steps/class_steps.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

QString logical(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

}  // namespace

void runClassesStep(ImportWizard& w) {
    const ClassesScanned scanned =
        scanClasses(w.session(), {w.state().isVisible("cmdImportCLS"), w.props().clsImported});
    ScreenState& s = w.state();
    if (scanned.showErrors) s.setVisible("cmdShowErrs", true);
    if (scanned.listed) s.setVisible({"cmdShowCLS", "cmdAccount"}, true);
    if (scanned.offerImport) s.setVisible("cmdImportCLS", true);
    if (scanned.noList) s.setVisible({"lblformhead9", "cmdAccount"}, true);
    showMessages(w.dialogs(), scanned);
    if (scanned.noList) runAccountsStep(w);
}

void showClasses(ImportWizard& w) {
    const auto& staged = w.workspace().qifClasses;
    if (staged.empty()) {
        w.dialogs().message(
            information(QStringLiteral("There are no records staged for processing"), Icon::Question));
        return;
    }
    // A snapshot in the order of the upper-cased code; the window may outlive this call.
    auto rows = std::make_shared<std::vector<QifClass>>(staged);
    std::stable_sort(rows->begin(), rows->end(), [](const QifClass& a, const QifClass& b) {
        return a.tagcd.toUpper() < b.tagcd.toUpper();
    });
    BrowseTable t;
    t.title = QStringLiteral("qifClasses");
    t.columns = {"existing", "tagnum", "tagcd", "tagde"};
    t.rowCount = static_cast<int>(rows->size());
    t.cell = [rows](int r, int c) -> QString {
        const QifClass& cls = (*rows)[r];
        switch (c) {
            case 0:
                return logical(cls.existing);
            case 1:
                return QString::number(cls.tagnum);
            case 2:
                return cls.tagcd;
            default:
                return cls.tagde;
        }
    };
    w.dialogs().browse(t);
}

void importClasses(ImportWizard& w) {
    const ReferenceImported imported = importStagedClasses(w.session());
    w.state().setVisible("cmdImportCLS", false);
    w.props().clsImported = true;
    showMessages(w.dialogs(), imported);
}
