#include "import/steps/category_steps.h"

#include <optional>

#include "import/intake/dates.h"
#include "import/reference/builtin_categories.h"
#include "import/reference/category_import.h"
#include "import/reference/category_scan.h"
#include "import/reference/msmoney_categories.h"
#include "import/steps/message_capture.h"

namespace {

const QString ErrorsDetected = QStringLiteral(
    "Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be imported");

// The step runs once per file, and not again while its staged rows wait for the Import.
bool refusedAgain(const CategoryRequest& request, StepOutcome& outcome) {
    if (request.alreadyImported) {
        outcome.refuse(information(QStringLiteral("Categories have already been imported from this file")));
        return true;
    }
    if (request.importOffered) {
        outcome.refuse(
            information(QStringLiteral("Click the Import button to add your new Categories to Tallivar")));
        return true;
    }
    return false;
}

// A clean scan offers the staged rows and the next step.
void listScanned(const ScanResult& scan, CategoriesScanned& outcome) {
    outcome.listed = true;
    outcome.newCategories = scan.newCategories;
    outcome.newClasses = scan.newClasses;
    if (scan.newCategories > 0) outcome.offerImport = true;
}

// The special categories missing from the database are staged; when the Import is not offered
// yet, the person is told why it now is.
void stageSpecialCategories(ImportRun& run, CategoriesScanned& outcome) {
    const int staged = writetransfer(run);
    if (staged == 0 || outcome.offerImport) return;
    outcome.messages.push_back(
        information(QStringLiteral("%1 special categories are required and will be created\n\n"
                                   "Click the Import button to add the Required Categories to Tallivar")
                        .arg(staged)));
    outcome.offerImport = true;
}

void scanMsMoneyCategories(ImportRun& run, CategoriesScanned& outcome) {
    fixmsy2kdates(*run.qifdata());
    const ScanResult scan = writemscats(run);
    outcome.fatalErr = scan.outcome == ScanOutcome::Stopped;
    const StagingWorkspace& ws = run.workspace();
    outcome.showMessageLog = !ws.msglog.isEmpty();
    if (scan.outcome == ScanOutcome::Aborted) {
        outcome.result = StepResult::Failed;
        return;
    }
    if (scan.outcome == ScanOutcome::Clean) listScanned(scan, outcome);
    if (!ws.wkerrlog.isEmpty()) {
        outcome.showErrors = true;
        outcome.fail(warning(ErrorsDetected));
        return;
    }
    stageSpecialCategories(run, outcome);
    if (!ws.msglog.isEmpty())
        outcome.messages.push_back(
            warning(QStringLiteral("Anomalies were detected.\nClick the MessageLog button for details\n\nYou "
                                   "may continue with the import")));
}

// The row of the first category list header; a second list in the same file is not read.
std::optional<int> categoryListHeader(const QifLines& lines) {
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1))
        if (lines.firstByte(row) == '!' &&
            lines.text(row).trimmed().toUpper().startsWith(QLatin1String("!TYPE:CAT")))
            return row;
    return std::nullopt;
}

void scanQuickenCategories(ImportRun& run, CategoriesScanned& outcome) {
    const std::optional<int> header = categoryListHeader(*run.qifdata());
    if (!header) {
        // No list: only the special categories can be new, and the class step follows at once.
        stageSpecialCategories(run, outcome);
        outcome.noList = true;
        return;
    }
    ScanResult scan = writecats(run, *header);
    outcome.fatalErr = scan.outcome == ScanOutcome::Stopped;
    if (scan.outcome == ScanOutcome::Errors) outcome.showErrors = true;
    if (scan.outcome == ScanOutcome::Aborted) {
        outcome.result = StepResult::Failed;
        return;
    }
    scan.newClasses = 0;
    if (scan.outcome == ScanOutcome::Clean) listScanned(scan, outcome);
    if (scan.outcome == ScanOutcome::Stopped || !run.workspace().wkerrlog.isEmpty()) {
        outcome.showErrors = true;
        outcome.fail(warning(ErrorsDetected));
        return;
    }
    stageSpecialCategories(run, outcome);
}

}  // namespace

CategoriesScanned scanCategories(ImportRun& run, const CategoryRequest& request) {
    CategoriesScanned outcome;
    if (!run.qifdata()) {
        outcome.result = StepResult::Refused;
        return outcome;
    }
    if (refusedAgain(request, outcome)) return outcome;
    MessageCapture capture(run, outcome.messages);
    const StagingWorkspace& ws = run.workspace();
    const int errorsBefore = ws.wkerrlog.size();
    const int messagesBefore = ws.msglog.size();
    run.run().bankno = 1;
    run.run().statno = 1;
    switch (request.source) {
        case QifSource::MsMoney:
            scanMsMoneyCategories(run, outcome);
            break;
        case QifSource::Quicken:
            scanQuickenCategories(run, outcome);
            break;
        case QifSource::None:
            break;
    }
    outcome.errorRowsLogged = ws.wkerrlog.size() - errorsBefore;
    outcome.messageRowsLogged = ws.msglog.size() - messagesBefore;
    return outcome;
}

ReferenceImported importStagedCategories(ImportRun& run) {
    ReferenceImported outcome;
    MessageCapture capture(run, outcome.messages);
    outcome.written = writeStagedCategories(run);
    if (outcome.written > 0)
        outcome.messages.push_back(
            information(QStringLiteral("%1 New Categories have been added to your Tallivar database")
                            .arg(outcome.written),
                        Icon::Question));
    else
        outcome.messages.push_back(information(
            QStringLiteral("NO New Categories were added to your Tallivar database"), Icon::Question));
    return outcome;
}
