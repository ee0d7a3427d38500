#include "import/steps/open_qif_file.h"

#include <QDir>

#include "core/host.h"
#include "import/history/previous_imports.h"
#include "import/import_run.h"
#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"
#include "import/steps/administrator_check.h"

namespace {

const QString WrongFormat = QStringLiteral(
    "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported");

void rebuildWorkspace(ImportRun& run, StepOutcome& outcome) {
    const int critical = run.rebuildWorkspace();
    if (critical > 0) outcome.messages.push_back(warning(criticalErrorsText(critical)));
}

// The line table must hold something and begin with a header line.
bool holdsQif(const QifLines& lines, OpenedFile& outcome) {
    if (!lines.hasLiveRows()) {
        outcome.refuse(warning(QStringLiteral("Empty file\nNo Transactions can be imported")));
        return false;
    }
    if (lines.hasNulByte() || lines.firstByte(lines.firstLive()) != '!') {
        outcome.refuse(warning(WrongFormat));
        return false;
    }
    return true;
}

void countHeaders(ImportRun& run, OpenedFile& outcome) {
    HeaderCensus& census = run.props().census;
    census = takeHeaderCensus(*run.qifdata());
    for (const QString& header : census.unrecognised)
        outcome.messages.push_back(
            warning(QStringLiteral("Unable to process this file\n\nUnrecognised Header type: %1\n\n"
                                   "Please report this message to %2")
                        .arg(header, run.host().supportSite)));
    outcome.isQifFile = true;
    outcome.allRecognised = census.allRecognised();
}

// The import history's part in "Get a QIF file": the run's record starts with the file, and a
// file whose bytes an import still posted had is pointed out before any step writes. Nothing
// is blocked: appending a corrected file is legitimate.
void startImportRecord(ImportRun& run, const ChosenFile& file, OpenedFile& outcome) {
    ImportRecord& record = run.importRecord();
    record.begin(run.database(), file);
    std::vector<ImportEntry> previous = previousImportsOf(run.database(), file.sha256);
    for (const ImportEntry& e : previous) {
        const QString text = previousImportText(e);
        run.workspace().msglog.add(QStringLiteral("SameFile"), text, QDir::toNativeSeparators(e.filename));
        ++outcome.messageRowsLogged;
        outcome.messages.push_back(information(text));
    }
    record.setPreviousImports(std::move(previous));
}

}  // namespace

OpenedFile openQifFile(ImportRun& run, const std::function<std::optional<QString>()>& choose,
                       const QString& source) {
    OpenedFile outcome;
    if (!isAdministrator(run.host(), QStringLiteral("Log in as System Administrator to use this program"),
                         outcome))
        return outcome;
    const std::optional<QString> file = choose();
    if ((!file || file->isEmpty()) && run.run().fname != RunValues::initchar) {
        outcome.result = StepResult::Refused;
        outcome.keptAsItWas = true;
        return outcome;
    }
    if (!file || file->isEmpty()) {
        run.run().fname = RunValues::initchar;
        outcome.refuse(warning(QStringLiteral("Select a file")));
        return outcome;
    }
    QifLines::ReadResult read = QifLines::readFile(*file, run.host().maxQifBytes);
    if (!read.lines) {
        // Nothing changes: the file in use, its lines and the workspace stay as they were.
        outcome.fail(warning(QStringLiteral("Unable to read this file\n\n%1").arg(read.error)));
        return outcome;
    }
    outcome.file = *file;
    outcome.bytes = read.bytes;
    outcome.sha256 = read.sha256;
    run.run().fname = *file;
    rebuildWorkspace(run, outcome);
    run.setQifdata(std::move(*read.lines));
    if (holdsQif(*run.qifdata(), outcome)) countHeaders(run, outcome);
    startImportRecord(run, {*file, outcome.bytes, outcome.sha256, source}, outcome);
    return outcome;
}
