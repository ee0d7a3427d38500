#include "import/steps/qif_checks.h"

#include "import/import_run.h"

bool linesHoldAQifFile(const ImportRun& run, StepOutcome& outcome) {
    const QifLines* lines = run.qifdata();
    if (!lines || !lines->hasLiveRows()) {
        outcome.refuse(warning(QStringLiteral("Empty file\nNo Transactions in this file")));
        return false;
    }
    if (const std::optional<QString> why = lines->changeSinceRead(false)) {
        outcome.refuse(warning(*why));
        return false;
    }
    if (lines->firstByte(lines->firstLive()) != '!') {
        outcome.refuse(warning(QStringLiteral(
            "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported")));
        return false;
    }
    return true;
}
