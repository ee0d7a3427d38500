#pragma once

#include <memory>

#include "import/import_run.h"
#include "import/steps/open_qif_file.h"

// The run as the main screen starts it, without a screen: a session over the host's folders,
// loaded (its tables held), with the run's values as a fresh main screen leaves them.
inline std::unique_ptr<ImportRun> openRun(Host& host, Dialogs& dialogs) {
    auto run = std::make_unique<ImportRun>(host, dialogs);
    run->load();
    run->props() = SharedProperties();
    return run;
}

// Takes the file at `path` into the run as "Get a QIF file" does.
inline OpenedFile takeQifFile(ImportRun& run, const QString& path) {
    return openQifFile(run, [&] { return std::optional<QString>(path); });
}
