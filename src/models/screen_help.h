#pragma once

#include <QString>
#include <memory>

#include "core/short_menu.h"

class GuideOptions;
class ImportRun;
class Navigator;
class ScreenModel;
class ScreenServices;

// The help every screen of the import carries: its "User Guide (for this screen)" link with
// its right-click menu, and the menu of its "Show Help Balloons" box.
class ScreenHelp {
public:
    // `navigator` opens the User Guide options; without one that line of the menu is disabled.
    ScreenHelp(ScreenModel& screen, ImportRun& session, ScreenServices& services, Navigator* navigator);
    ~ScreenHelp();
    ScreenHelp(const ScreenHelp&) = delete;
    ScreenHelp& operator=(const ScreenHelp&) = delete;

    // The screen's User Guide code; empty for a screen without the link.
    QString guideCode() const;

    // UGlink click: the screen's page in the guide the person chose.
    void guideLinkClicked();
    // UGlink right click: "User Guide-Online", "User Guide-Local", "User Guide Options".
    ShortMenu guideLinkMenu();
    // chkBalloons right click: the User Guide about help balloons, on-line or local.
    ShortMenu balloonBoxMenu();
    // The third line of the link's menu: spreads the window shade and opens BS100S04.
    void openGuideOptions();

    void setNavigator(Navigator* navigator) { navigator_ = navigator; }

private:
    MenuEntry onlineEntry(const QString& code);
    void showPage(const QString& code, const QString& which);

    ScreenModel& screen_;
    ImportRun& session_;
    ScreenServices& services_;
    Navigator* navigator_;
    std::unique_ptr<GuideOptions> options_;  // modeless: lives until the next one or this screen goes
};
