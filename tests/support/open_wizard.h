#pragma once

#include <memory>

#include "import/models/import_wizard.h"

// The main screen model as the program starts it: made, loaded (its tables held), opened.
inline std::unique_ptr<ImportWizard> openWizard(Host& host, Dialogs& dialogs) {
    auto wizard = std::make_unique<ImportWizard>(host, dialogs);
    wizard->load();
    wizard->open();
    return wizard;
}
