#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/dialogs.h"
#include "import/reference/class_import.h"
#include "import/reference/class_scan.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

Message information(const QString& text, Icon icon) { return {QStringLiteral("Information"), text, icon}; }

// The step runs once per file, and not again while its staged classes wait for the Import.
bool refusedAgain(ImportWizard& w) {
    if (w.state().isVisible("cmdImportCLS")) {
        w.dialogs().message(
            information(QStringLiteral("Click the Import button to add your new Classes to Tallivar"),
                        Icon::Information));
        return true;
    }
    if (w.props().clsImported) {
        w.dialogs().message(information(QStringLiteral("Classes have already been imported from this file"),
                                        Icon::Information));
        return true;
    }
    return false;
}

// The row of the first class list header; a later list in the same file is not read.
std::optional<int> classListHeader(const QifLines& lines) {
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        if (lines.firstByte(row) != '!') continue;
        const QString header = lines.text(row).trimmed().toUpper();
        if (header.startsWith(QLatin1String("!TYPE:CLASS")) || header.startsWith(QLatin1String("!TYPE:TAG")))
            return row;
    }
    return std::nullopt;
}

QString logical(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

}  // namespace

void runClassesStep(ImportWizard& w) {
    if (!w.qifdata() || refusedAgain(w)) return;
    if (const std::optional<int> header = classListHeader(*w.qifdata())) {
        const ScanResult scan = writeclass(w.session(), *header);
        if (scan.outcome == ScanOutcome::Errors) {
            w.state().setVisible("cmdShowErrs", true);
            return;
        }
        w.state().setVisible({"cmdShowCLS", "cmdAccount"}, true);
        if (scan.newClasses > 0) w.state().setVisible("cmdImportCLS", true);
        return;
    }
    w.state().setVisible({"lblformhead9", "cmdAccount"}, true);
    runAccountsStep(w);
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
    t.title = QStringLiteral("Classes found in the file - qifClasses");
    t.columns = {"existing", "tagnum", "tagcd", "tagde"};
    t.headings = {"In the books", "Number", "Class", "Description"};
    t.textColumn = 3;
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
    const int added = writeStagedClasses(w.session());
    // A failed write has thrown: the classes stay waiting for the Import.
    if (added == 0)
        w.dialogs().message(information(QStringLiteral("NO New Classes were added to your Tallivar database"),
                                        Icon::Question));
    else
        w.dialogs().message(
            information(QStringLiteral("%1 New Classes (Tags) have been added to your Tallivar database"
                                       "\n\nNOTE: Classes in Quicken are known as TAGS in Tallivar")
                            .arg(added),
                        Icon::Question));
    w.state().setVisible("cmdImportCLS", false);
    w.props().clsImported = true;
}
