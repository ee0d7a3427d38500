#pragma once

#include <QString>
#include <memory>

#include "core/screen_model.h"

class HelpMessage;
class ImportRun;
class Navigator;
class ScreenServices;

// The User Guide options screen BS100S04, not modal: which guide a User Guide link opens
// (kept in userpref for the user) and the folder of the local copy (kept in syspaths).
class GuideOptions : public ScreenModel {
    Q_OBJECT
public:
    GuideOptions(ImportRun& session, ScreenServices& services, Navigator& navigator);
    ~GuideOptions() override;

    void open();

    QString caption() const override;
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }

    // Event handlers.
    void optionChosen(int option);  // OG1: 1 on-line, 2 on my computer
    void change();                  // cmdChange, "Save this setting"
    void getFolder();               // GetUGdir, "Get a folder"
    void changeLocation();          // cmdChangeLUG, "Save this Location"
    void onlineGuideClicked();      // lblUGRem
    void localGuideClicked();       // lblUGloc
    void help();                    // cmdHELP
    void help2();                   // cmdHelp2
    void activated() override;
    void close() override;  // cmdCancel, the close box

private:
    void declareControls();
    void openHelpMessage(const QString& callcode);

    ImportRun& session_;
    ScreenServices& services_;
    Navigator& navigator_;
    std::unique_ptr<HelpMessage> helpMessage_;  // modeless: lives until the next one or this screen goes
};
