#include "import/models/start_screen.h"

#include "core/host.h"
#include "core/version.h"

StartScreen::StartScreen(Host& host) : host_(host) {
    state_.declare("lblformhead1", "Have you extracted a QIF file from Quicken or MS Money?");
    state_.declare("Label1", "If No, click Cancel");
    state_.declare("Label3", "If yes, choose an option below");
    state_.declare("lblformhead2", "My QIF files were:");
    state_.declare("OG1");
    state_.declare("cmdGo", "Continue");
    state_.declare("cmdcancel", "Cancel");
    state_.declare("FLAG", {}, false);

    if (!host_.puQIFfiletype) host_.puQIFfiletype = 0;
    const int chosen = *host_.puQIFfiletype;
    state_.setValue("OG1", chosen == 1 || chosen == 2 ? chosen : 0);
    state_.setEnabled("cmdGo", state_.value("OG1") != 0);
    altlang = host_.PA_altlang;
    state_.setVisible("FLAG", host_.puShowflag && (altlang ? host_.oflag : host_.eflag) != 0);
}

QString StartScreen::caption() const {
    return QStringLiteral("Importing data from a QIF file- BS419S00") + versionSuffix();
}

void StartScreen::chooseSource(int option) {
    if (option != 1 && option != 2) return;
    state_.setValue("OG1", option);
    state_.setEnabled("cmdGo", true);
}

void StartScreen::go() {
    const int option = state_.value("OG1");
    if (option != 1 && option != 2) return;  // Continue is disabled until a source is chosen
    host_.puQIFfiletype = option;
    outcome_ = Outcome::OpenMainScreen;
}

void StartScreen::cancel() { outcome_ = Outcome::Cancelled; }
