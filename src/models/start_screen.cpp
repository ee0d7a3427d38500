#include "models/start_screen.h"

#include "core/host.h"
#include "core/version.h"

StartScreen::StartScreen(Host& host)
    : ScreenModel(QStringLiteral("BS419S00"), Modality::Modeless), host_(host) {
    state().declare("lblformhead1", "Have you extracted a QIF file from Quicken or MS Money?");
    state().declare("Label1", "If No, click Cancel");
    state().declare("Label3", "If yes, choose an option below");
    state().declare("lblformhead2", "My QIF files were:");
    state().declare("OG1");
    state().declare("cmdGo", "Continue");
    state().declare("cmdcancel", "Cancel");
    state().declare("FLAG", {}, false);

    if (!host_.puQIFfiletype) host_.puQIFfiletype = 0;
    const int chosen = *host_.puQIFfiletype;
    state().setValue("OG1", chosen == 1 || chosen == 2 ? chosen : 0);
    state().setEnabled("cmdGo", state().value("OG1") != 0);
}

QString StartScreen::caption() const {
    return QStringLiteral("Importing data from a QIF file- BS419S00") + versionSuffix();
}

void StartScreen::chooseSource(int option) {
    if (option != 1 && option != 2) return;
    state().setValue("OG1", option);
    state().setEnabled("cmdGo", true);
}

void StartScreen::go() {
    const int option = state().value("OG1");
    if (option != 1 && option != 2) return;  // Continue is disabled until a source is chosen
    host_.puQIFfiletype = option;
    outcome_ = Outcome::OpenMainScreen;
}

void StartScreen::cancel() { outcome_ = Outcome::Cancelled; }
