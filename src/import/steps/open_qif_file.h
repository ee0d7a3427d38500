#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "import/steps/step_outcome.h"

class ImportRun;

// What opening a file gave: the file taken and whether its lines are a QIF file whose
// headers the census counted.
struct OpenedFile : StepOutcome {
    std::optional<QString> file;  // set once a readable file was taken into the run
    bool isQifFile = false;       // the census was taken (ProgressNotes shows census.list)
    bool allRecognised = false;   // every header known: the Categories step may start
    bool keptAsItWas = false;     // no file chosen while one was taken: the run is unchanged
    qint64 bytes = 0;             // the file's size as read
    QString sha256{};             // the SHA-256 of its bytes, as sha256sum prints it
};

// "Get a QIF file": only the System Administrator may import; `choose` names the file (empty
// when the person chose none: then a run that has a file keeps it and all it did). The file is read whole
// into the run's line table, the staging workspace is rebuilt and the headers are counted. A file that cannot
// be read changes nothing of the run; an empty file or one that is not QIF is taken but goes no further.
// `source` ("Quicken" or "MS Money") goes into the import history's record, which starts here;
// an import still posted of a file with the same bytes is named in a message and a message-log
// row.
OpenedFile openQifFile(ImportRun& run, const std::function<std::optional<QString>()>& choose,
                       const QString& source = QStringLiteral("Quicken"));
