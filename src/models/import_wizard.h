#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/screen_model.h"
#include "core/version.h"
#include "import/import_run.h"

class Navigator;

// What the main screen remembers between its steps for the file in use.
struct MainScreenProperties {
    bool AddMoreData = false;  // append mode, confirmed through Bypass Warnings
    bool catImported = false;  // the Import of each step was done for this file
    bool clsImported = false;
    bool BksImported = false;
};
class ReviewScreen;
class ScreenServices;
struct OpenedFile;

// The main import screen BS419S01: what it shows and its handlers, over the run's session.
// The Qt screen mirrors state() and forwards events; the command line drives it the same way.
class ImportWizard : public ScreenModel {
    Q_OBJECT
public:
    ImportWizard(ImportRun& session, ScreenServices& services, Navigator& navigator);
    ~ImportWizard() override;

    // Loading: opens the session's tables (see ImportRun::load); nothing is written.
    void load();
    // Opening: properties, the start state of every control.
    void open();

    QString caption() const override;
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }
    Navigator& navigator() { return navigator_; }
    // The screen's own properties; the run's shared values are session().props().
    MainScreenProperties& props() { return props_; }
    RunValues& run() { return session_.run(); }
    Host& host() { return session_.host(); }
    Dialogs& dialogs() { return session_.dialogs(); }
    Bookkeeping& bookkeeping() { return session_.bookkeeping(); }
    Database& database() { return session_.database(); }
    StagingWorkspace& workspace() { return session_.workspace(); }
    QifLines* qifdata() { return session_.qifdata(); }
    ErrorTrap& errorTrap() { return session_.errorTrap(); }
    bool errorTrapInForce() const { return session_.errorTrapInForce(); }

    QifSource source() const { return static_cast<QifSource>(state().value("OG1")); }
    // The row of bks that BKSx shows selected (from 1), and that row when there is one.
    int selectedBksRow() const { return state().value("BKSx"); }
    std::optional<BksRow> selectedAccount() const;
    // The target-account list bks that BKSx shows.
    const std::vector<BksRow>& accountRows() const { return bks_; }

    // The step and notice groups.
    static const QStringList& stepGroup();
    static const QStringList& noticeGroup();
    void setviz(bool visible);
    void setviz2(bool visible);

    // The check steps 4 and 5 start with: false, after its warning, when the line table is
    // empty or does not begin with a header.
    bool linesHoldAQifFile();

    // Rebuilds the staging workspace and reports critical category errors (mktempfils).
    void mktempfils();

    // Event handlers.
    void getFile();  // cmdGetFile
    // A file given from outside (the command line, a file dropped on the screen), taken as
    // "Get a QIF file" takes the file chosen in its dialog.
    void openFile(const QString& path);
    void viewQif();                  // cmdViewQIF
    void showErrors();               // cmdShowErrs
    void showMessageLog();           // cmdMsgLog
    void sourceChanged(int option);  // OG1 changed by the person
    void lastBank();                 // cmdLastBank, "Repeat"
    void goNext();                   // cmdGoNext, "GoNext"
    void activated() override;       // the screen gets the focus back
    void close() override;
    // Close as the person asks for it (the Close button, Esc, the close box): with a file read and
    // not posted, they are asked first whether to abandon the import; No keeps the screen open.
    void quit();  // QUIT, "Close"
    void setLookupText(const QString& text) { state().setText("lookuptxt", text); }
    void setLookupNo(int n) { state().setValue("LookupNo", n); }
    void setBalloons(bool on) { state().setValue("chkBalloons", on ? 1 : 0); }
    // The person ticks or clears one of the date boxes chkddmmyy, chkmmddyy, chkyymmdd.
    void setDateBox(const QString& name, bool ticked) { state().setValue(name, ticked ? 1 : 0); }

    // A dry run leaves even the remembered folder of the file dialog as it was.
    void setRemembersFolder(bool on) { remembersFolder_ = on; }

    // Fills bks with its start row "Pending Analysis" and selects it.
    void resetAccountList();
    void setAccountList(std::vector<BksRow> rows);

    // The screen's own properties (altlang is every screen's, in ScreenModel).
    QString ProgVersion = QString::number(ProgramVersion);

signals:
    // The account list bks changed: BKSx must be refilled.
    void accountListChanged();

private:
    void declareControls();
    void startOver();
    void takeFile(const std::function<std::optional<QString>()>& choose);
    std::optional<QString> chooseQifFile();
    void rememberFolder(const QString& file);
    void showTakenFile(const QString& path);
    void showCensus(const OpenedFile& opened);

    ImportRun& session_;
    ScreenServices& services_;
    Navigator& navigator_;
    MainScreenProperties props_;
    std::vector<BksRow> bks_;
    bool remembersFolder_ = true;
};
