#include <QList>
#include <algorithm>
#include <memory>

#include "core/dialogs.h"
#include "import/steps/category_steps.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

QString logical(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

}  // namespace

void runCategoriesStep(ImportWizard& w) {
    const CategoriesScanned scanned =
        scanCategories(w.session(), {w.props().catImported, w.state().isVisible("cmdImportCA"), w.source()});
    ScreenState& s = w.state();
    if (scanned.showMessageLog) s.setVisible("cmdMsgLog", true);
    if (scanned.listed) s.setVisible({"cmdShowCats", "cmdCLS"}, true);
    if (scanned.newClasses > 0) s.setVisible({"cmdShowCLS", "cmdImportCLS", "cmdAccount"}, true);
    if (scanned.offerImport) s.setVisible("cmdImportCA", true);
    if (scanned.showErrors) s.setVisible("cmdShowErrs", true);
    if (scanned.noList) {
        if (!scanned.offerImport) s.setVisible("lblformhead7", true);
        s.setVisible("cmdCLS", true);
    }
    showMessages(w.dialogs(), scanned);
    if (scanned.noList) runClassesStep(w);
}

void showCategories(ImportWizard& w) {
    const auto& staged = w.workspace().qifcats;
    if (staged.empty()) {
        w.dialogs().message({QStringLiteral("Information"),
                             QStringLiteral("There are no records staged for processing"), Icon::Question});
        return;
    }
    // A snapshot in path-key order, so the window shows parents before their children.
    auto rows = std::make_shared<std::vector<QifCat>>(staged);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const QifCat& a, const QifCat& b) { return a.ucatcds < b.ucatcds; });
    BrowseTable t;
    t.title = QStringLiteral("qifcats");
    t.columns = {"existing", "dadno",      "catno",  "ucatcds",  "dadcd",   "catcd",
                 "catde",    "taxrelated", "inorex", "budgetam", "taxinfo", "moneyrec"};
    t.rowCount = static_cast<int>(rows->size());
    t.cell = [rows](int r, int c) -> QString {
        const QifCat& cat = (*rows)[r];
        switch (c) {
            case 0:
                return logical(cat.existing);
            case 1:
                return QString::number(cat.dadno);
            case 2:
                return QString::number(cat.catno);
            case 3:
                return cat.ucatcds;
            case 4:
                return cat.dadcd;
            case 5:
                return cat.catcd;
            case 6:
                return cat.catde;
            case 7:
                return cat.taxrelated;
            case 8:
                return cat.inorex;
            case 9:
                return cat.budgetam.toString();
            case 10:
                return cat.taxinfo;
            default:
                return logical(cat.moneyrec);
        }
    };
    w.dialogs().browse(t);
}

void importCategories(ImportWizard& w) {
    const ReferenceImported imported = importStagedCategories(w.session());
    if (imported.written > 0) w.props().catImported = true;
    w.state().setVisible("cmdImportCA", false);
    showMessages(w.dialogs(), imported);
}
