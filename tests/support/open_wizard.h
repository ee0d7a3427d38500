#pragma once

#include <memory>

#include "import/import_run.h"
#include "models/import_wizard.h"
#include "services/screen_services.h"
#include "support/recording_navigator.h"

// The session, the screen services and the navigator a main screen model runs over, owned
// with it.
struct WizardParts {
    WizardParts(Host& host, Dialogs& dialogs) : ownSession(host, dialogs), ownServices(host, dialogs) {}
    RecordingNavigator ownNavigator;
    ImportRun ownSession;
    ScreenServices ownServices;
};

class OpenedWizard : private WizardParts, public ImportWizard {
public:
    OpenedWizard(Host& host, Dialogs& dialogs)
        : WizardParts(host, dialogs), ImportWizard(ownSession, ownServices, ownNavigator) {}
};

// The main screen model as the program starts it: made over its own session and a recording
// navigator, loaded (its tables held), opened.
inline std::unique_ptr<ImportWizard> openWizard(Host& host, Dialogs& dialogs) {
    auto wizard = std::make_unique<OpenedWizard>(host, dialogs);
    wizard->load();
    wizard->open();
    return wizard;
}

// The recording navigator of a model made by openWizard.
inline RecordingNavigator& recordingNavigator(ImportWizard& wizard) {
    return static_cast<RecordingNavigator&>(wizard.navigator());
}
