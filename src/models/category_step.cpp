#include <QList>
#include <algorithm>
#include <memory>

#include "core/dialogs.h"
#include "import/intake/dates.h"
#include "import/reference/builtin_categories.h"
#include "import/reference/category_import.h"
#include "import/reference/category_scan.h"
#include "import/reference/msmoney_categories.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

Message information(const QString& text) { return {QStringLiteral("Information"), text, Icon::Information}; }
Message warning(const QString& text) { return {QStringLiteral("Warning"), text, Icon::Question}; }

const QString ErrorsDetected = QStringLiteral(
    "Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be imported");

// The step runs once per file, and not again while its staged rows wait for the Import.
bool refusedAgain(ImportWizard& w) {
    if (w.props().catImported) {
        w.dialogs().message(
            information(QStringLiteral("Categories have already been imported from this file")));
        return true;
    }
    if (w.state().isVisible("cmdImportCA")) {
        w.dialogs().message(
            information(QStringLiteral("Click the Import button to add your new Categories to Tallivar")));
        return true;
    }
    return false;
}

void reportErrors(ImportWizard& w) {
    w.state().setVisible("cmdShowErrs", true);
    w.dialogs().message(warning(ErrorsDetected));
}

// A clean scan offers the staged rows and the next step.
void showScanned(ImportWizard& w, const ScanResult& scan) {
    ScreenState& s = w.state();
    s.setVisible({"cmdShowCats", "cmdCLS"}, true);
    if (scan.newClasses > 0) s.setVisible({"cmdShowCLS", "cmdImportCLS", "cmdAccount"}, true);
    if (scan.newCategories > 0) s.setVisible("cmdImportCA", true);
}

// The special categories missing from the database are staged; when the Import is not offered
// yet, the person is told why it now is.
void stageSpecialCategories(ImportWizard& w) {
    const int staged = writetransfer(w.session());
    if (staged == 0 || w.state().isVisible("cmdImportCA")) return;
    w.dialogs().message(
        information(QStringLiteral("%1 special categories are required and will be created\n\n"
                                   "Click the Import button to add the Required Categories to Tallivar")
                        .arg(staged)));
    w.state().setVisible("cmdImportCA", true);
}

void runMsMoneyCategories(ImportWizard& w) {
    fixmsy2kdates(*w.qifdata());
    const ScanResult scan = writemscats(w.session());
    if (!w.workspace().msglog.isEmpty()) w.state().setVisible("cmdMsgLog", true);
    if (scan.outcome == ScanOutcome::Aborted) return;
    if (scan.outcome == ScanOutcome::Clean) showScanned(w, scan);
    if (!w.workspace().wkerrlog.isEmpty()) {
        reportErrors(w);
        return;
    }
    stageSpecialCategories(w);
    if (!w.workspace().msglog.isEmpty()) {
        w.dialogs().message(
            warning(QStringLiteral("Anomalies were detected.\nClick the MessageLog button for details\n\nYou "
                                   "may continue with the import")));
    }
}

// The row of the first category list header; a second list in the same file is not read.
std::optional<int> categoryListHeader(const QifLines& lines) {
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1))
        if (lines.firstByte(row) == '!' &&
            lines.text(row).trimmed().toUpper().startsWith(QLatin1String("!TYPE:CAT")))
            return row;
    return std::nullopt;
}

void runQuickenCategories(ImportWizard& w) {
    const std::optional<int> header = categoryListHeader(*w.qifdata());
    if (!header) {
        // No list: only the special categories can be new, and the class step follows at once.
        stageSpecialCategories(w);
        if (!w.state().isVisible("cmdImportCA")) w.state().setVisible("lblformhead7", true);
        w.state().setVisible("cmdCLS", true);
        runClassesStep(w);
        return;
    }
    const ScanResult scan = writecats(w.session(), *header);
    if (scan.outcome == ScanOutcome::Errors) w.state().setVisible("cmdShowErrs", true);
    if (scan.outcome == ScanOutcome::Aborted) return;
    if (scan.outcome == ScanOutcome::Clean) showScanned(w, {ScanOutcome::Clean, scan.newCategories, 0});
    if (scan.outcome == ScanOutcome::Stopped || !w.workspace().wkerrlog.isEmpty()) {
        reportErrors(w);
        return;
    }
    stageSpecialCategories(w);
}

QString logical(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

}  // namespace

void runCategoriesStep(ImportWizard& w) {
    if (!w.qifdata() || refusedAgain(w)) return;
    w.run().bankno = 1;
    w.run().statno = 1;
    switch (w.source()) {
        case QifSource::MsMoney:
            runMsMoneyCategories(w);
            break;
        case QifSource::Quicken:
            runQuickenCategories(w);
            break;
        case QifSource::None:
            break;
    }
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
    t.title = QStringLiteral("Categories found in the file - qifcats");
    t.columns = {"existing", "dadno",      "catno",  "ucatcds",  "dadcd",   "catcd",
                 "catde",    "taxrelated", "inorex", "budgetam", "taxinfo", "moneyrec"};
    t.headings = {"In the books", "Parent no.",  "Number",      "Path key",          "Parent",
                  "Category",     "Description", "Tax related", "Income or expense", "Budget",
                  "Tax info",     "MS Money"};
    t.textColumn = 6;
    t.columnChars = 40;  // the path key is six padded blocks: it shows its start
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
    const int written = writeStagedCategories(w.session());
    if (written > 0) {
        w.props().catImported = true;
        w.dialogs().message(
            {QStringLiteral("Information"),
             QStringLiteral("%1 New Categories have been added to your Tallivar database").arg(written),
             Icon::Question});
    } else {
        w.dialogs().message({QStringLiteral("Information"),
                             QStringLiteral("NO New Categories were added to your Tallivar database"),
                             Icon::Question});
    }
    w.state().setVisible("cmdImportCA", false);
}
