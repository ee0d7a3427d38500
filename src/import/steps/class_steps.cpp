#include "import/steps/class_steps.h"

#include <optional>

#include "import/reference/class_import.h"
#include "import/reference/class_scan.h"
#include "import/steps/message_capture.h"

namespace {

// The step runs once per file, and not again while its staged classes wait for the Import.
bool refusedAgain(const ClassRequest& request, StepOutcome& outcome) {
    if (request.importOffered) {
        outcome.refuse(
            information(QStringLiteral("Click the Import button to add your new Classes to Tallivar")));
        return true;
    }
    if (request.alreadyImported) {
        outcome.refuse(information(QStringLiteral("Classes have already been imported from this file")));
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

}  // namespace

ClassesScanned scanClasses(ImportRun& run, const ClassRequest& request) {
    ClassesScanned outcome;
    if (!run.qifdata()) {
        outcome.result = StepResult::Refused;
        return outcome;
    }
    if (refusedAgain(request, outcome)) return outcome;
    const std::optional<int> header = classListHeader(*run.qifdata());
    if (!header) {
        outcome.noList = true;
        return outcome;
    }
    MessageCapture capture(run, outcome.messages);
    const int errorsBefore = run.workspace().wkerrlog.size();
    const ScanResult scan = writeclass(run, *header);
    outcome.errorRowsLogged = run.workspace().wkerrlog.size() - errorsBefore;
    if (scan.outcome == ScanOutcome::Errors) {
        outcome.result = StepResult::Failed;
        outcome.showErrors = true;
        return outcome;
    }
    outcome.listed = true;
    outcome.newClasses = scan.newClasses;
    outcome.offerImport = scan.newClasses > 0;
    return outcome;
}

ReferenceImported importStagedClasses(ImportRun& run) {
    ReferenceImported outcome;
    MessageCapture capture(run, outcome.messages);
    // A failed write throws: the classes stay waiting for the Import.
    outcome.written = writeStagedClasses(run);
    if (outcome.written == 0)
        outcome.messages.push_back(information(
            QStringLiteral("NO New Classes were added to your Tallivar database"), Icon::Question));
    else
        outcome.messages.push_back(
            information(QStringLiteral("%1 New Classes (Tags) have been added to your Tallivar database"
                                       "\n\nNOTE: Classes in Quicken are known as TAGS in Tallivar")
                            .arg(outcome.written),
                        Icon::Question));
    return outcome;
}
