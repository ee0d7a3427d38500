#include "models/guide_options.h"

#include <QDir>

#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "data/syspaths.h"
#include "data/user_prefs.h"
#include "import/import_run.h"
#include "models/help_message.h"
#include "services/desktop_folders.h"
#include "services/user_guide.h"

GuideOptions::GuideOptions(ImportRun& session, ScreenServices& services, Navigator& navigator)
    : ScreenModel(QStringLiteral("BS100S04"), Modality::Modeless),
      session_(session),
      services_(services),
      navigator_(navigator) {
    declareControls();
}

GuideOptions::~GuideOptions() = default;

void GuideOptions::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblTitle", "Tallivar User Guide Options"},
        {"lblAlways", "Always use this setting when I click User Guide links"},
        {"OG1", ""},
        {"cmdChange", "Save this setting"},
        {"lblLocation", "User Guide location on my Computer"},
        {"UGpath", ""},
        {"GetUGdir", "Get a folder"},
        {"cmdChangeLUG", "Save this Location"},
        {"lblUGRem", "User Guide - about User Guides (on-line)"},
        {"lblUGloc", "User Guide - about User Guides (on my computer)"},
        {"cmdHELP", "HELP"},
        {"cmdHelp2", "HELP"},
        {"cmdCancel", "Cancel"},
        {"FLAG", ""},
        {"hypUG", "Open User Guide"},
    };
    for (const auto& [name, text] : controls) state().declare(QLatin1String(name), QLatin1String(text));
}

QString GuideOptions::caption() const { return QStringLiteral("BS100S04 - User Guide Options"); }

void GuideOptions::open() {
    const Host& host = session_.host();
    offdoing.clear();
    formlogged = false;
    state().setText("UGpath", getGoodPath(host, host.ugLocPath));
    state().setValue("OG1", host.puUserGuid == QLatin1String("R") ? 1 : 2);
    state().setVisible("hypUG", false);
    state().setEnabled("cmdChangeLUG", false);
    state().setVisible("FLAG", host.puShowflag && host.eflag != 0 && host.oflag != 0);
}

void GuideOptions::optionChosen(int option) {
    if (option == 1 || option == 2) state().setValue("OG1", option);
}

// The choice holds for the rest of the run and, through the user's userpref row (added when
// the user has none), for later runs.
void GuideOptions::change() {
    Host& host = session_.host();
    host.puUserGuid = state().value("OG1") == 1 ? QStringLiteral("R") : QStringLiteral("L");
    UserPrefs(host.programFolder).setUserGuid(host.puusercd, host.puUserGuid);
    session_.dialogs().message(
        {QStringLiteral("Warning"), QStringLiteral("Your preferences have been saved"), Icon::Question});
    end();
}

// The dialog starts in the folder the box shows, when there is one, else at the top.
void GuideOptions::getFolder() {
    const QString shown = state().text("UGpath");
    const QString start = QDir(shown).exists() && !shown.isEmpty() ? shown : QStringLiteral("/");
    const std::optional<QString> chosen = session_.dialogs().chooseFolder(
        start, QStringLiteral("User Guide location on my Computer"), QStringLiteral("Select a folder"));
    if (chosen) state().setText("UGpath", *chosen);
    state().setEnabled("cmdChangeLUG", true);
}

void GuideOptions::changeLocation() {
    const QString folder = state().text("UGpath").trimmed();
    Dialogs& dialogs = session_.dialogs();
    if (folder.isEmpty()) {
        dialogs.message({QStringLiteral("Warning"), QStringLiteral("Invalid Folder Name"), Icon::Question});
        return;
    }
    Host& host = session_.host();
    host.ugLocPath = folder;
    Syspaths(host.programFolder).setUGlocpath(folder);
    dialogs.message({QStringLiteral("Information"),
                     QStringLiteral("The new User Guide Location on this computer has been saved"),
                     Icon::Information});
    state().setEnabled("cmdChangeLUG", false);
}

void GuideOptions::onlineGuideClicked() {
    showUGpage(session_.host(), session_.dialogs(), QStringLiteral("UG100S0403"), QStringLiteral("R"));
}

void GuideOptions::localGuideClicked() {
    showUGpage(session_.host(), session_.dialogs(), QStringLiteral("UG100S0404"), QStringLiteral("L"));
}

void GuideOptions::help() { openHelpMessage(QStringLiteral("BS100S0401")); }

void GuideOptions::help2() { openHelpMessage(QStringLiteral("BS100S0402")); }

void GuideOptions::openHelpMessage(const QString& callcode) {
    if (helpMessage_ && !helpMessage_->isClosed()) helpMessage_->close();
    helpMessage_ = std::make_unique<HelpMessage>(session_, services_, callcode);
    helpMessage_->open();
    offdoing = helpMessage_->name();
    navigator_.open(*helpMessage_);
}

void GuideOptions::activated() { offdoing.clear(); }

void GuideOptions::close() {
    if (helpMessage_ && !helpMessage_->isClosed()) helpMessage_->close();
    end();
}
