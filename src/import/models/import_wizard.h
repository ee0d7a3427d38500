#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/version.h"
#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"
#include "import/models/review_screen.h"
#include "core/screen_state.h"
#include "import/staging/staging.h"

struct Host;
class Dialogs;
class Database;
class Bookkeeping;
class TableHolds;
class ErrorTrap;
class TallivarError;

// One row of the target-account list bks.
struct BksRow {
    QString text{};          // what BKSx shows
    int qifBanksRow = 0;     // row in qifBANKS, or initno
    int bankno = 0;          // account number, or initno
    QString existing{};      // existing flag as the list keeps it
    qint64 banksRecno = 0;   // row in banks, initno or 0 when none
};

// The source of the QIF file (the option group OG1 and puQIFfiletype).
enum class QifSource { None = 0, Quicken = 1, MsMoney = 2 };

// The screen properties of the main screen that the steps share.
struct WizardProperties {
    bool fatalErr = false;
    StagingCounters counters;  // lastcatno, lasttagnum, lastbankno
    bool goon = false;
    HeaderCensus census;       // the header counts, CLRAutoSwitchRec, hasoptAutoSw
    int xfercatno = 0;
    QString xfercatcd;
    int UNCODcatno = 0;
    QString UNCODcatcd;
    QString offDoing;
    bool AddMoreData = false;
    bool catImported = false;
    bool clsImported = false;
    bool BksImported = false;
    QString shortCLde;
    int fieldsize1 = 32;
    int fieldsize2 = 40;
    QString objBalloon;
    QString ProgVersion = QString::number(ProgramVersion);
    bool altlang = false;
    bool formlogged = false;
};

// The run-wide values the main screen creates for the steps.
struct RunValues {
    static constexpr int initno = 9999999;                     // no row in a pick list
    static inline const QString initchar = QStringLiteral("xxxxxxxxxxxxxx");  // no file chosen
    static constexpr int zstatno = 999997;                     // the holding statement
    QString fname = initchar;
    bool alldone = false;
    int bankno = 0;
    int statno = 0;
    QString cheqno;
    int mm = 0;
    QString bank_desc;
    std::vector<BksRow> bks;
    std::vector<XnsRow> XNS;  // the review listing
};

// The main import screen BS419S01: its properties, what it shows, and its handlers.
// The Qt screen mirrors state() and forwards events; the command line drives it the same way.
class ImportWizard : public QObject {
    Q_OBJECT
public:
    ImportWizard(Host& host, Dialogs& dialogs);
    ~ImportWizard() override;

    // Loading: opens the data folder's tables, catcodes and catstru exclusively. Throws
    // TallivarError (1705 when another running copy holds them, 1/1105/2091 for a missing,
    // unwritable or damaged database); nothing is written then.
    void load();
    // Opening: properties, the start state of every control.
    void open();

    QString caption() const;
    ScreenState& state() { return state_; }
    const ScreenState& state() const { return state_; }
    WizardProperties& props() { return props_; }
    RunValues& run() { return run_; }
    Host& host() { return host_; }
    Dialogs& dialogs() { return dialogs_; }
    Bookkeeping& bookkeeping() { return *bookkeeping_; }
    Database& database() { return *db_; }
    StagingWorkspace& workspace() { return workspace_; }
    const QifLines* qifdata() const { return qifdata_ ? &*qifdata_ : nullptr; }
    QifLines* qifdata() { return qifdata_ ? &*qifdata_ : nullptr; }
    QifSource source() const { return static_cast<QifSource>(state_.value("OG1")); }
    // The run-wide error trap; every event handler runs inside errorTrap().guarded(...).
    ErrorTrap& errorTrap() { return *trap_; }
    // True once the program error trap errtrapa is in force (after a file chosen from the remembered folder).
    bool errorTrapInForce() const;
    // Reports a failure of load() and ends the program: files in use get their message and
    // nothing is written; any other failure goes through errtrapa.
    void reportLoadFailure(const TallivarError& e);
    bool isClosed() const { return closed_; }
    // The row of bks that BKSx shows selected (from 1).
    int selectedBksRow() const { return state_.value("BKSx"); }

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
    void getFile();                     // cmdGetFile
    void viewQif();                     // cmdViewQIF
    void showErrors();                  // cmdShowErrs
    void showMessageLog();              // cmdMsgLog
    void sourceChanged(int option);     // OG1 changed by the person
    void lastBank();                    // cmdLastBank, "Repeat"
    void goNext();                      // cmdGoNext, "GoNext"
    void activated();                   // the screen gets the focus back
    void close();                       // QUIT, "Close"
    void setLookupText(const QString& text) { state_.setText("lookuptxt", text); }
    void setLookupNo(int n) { state_.setValue("LookupNo", n); }
    void setBalloons(bool on) { state_.setValue("chkBalloons", on ? 1 : 0); }
    // The person ticks or clears one of the date boxes chkddmmyy, chkmmddyy, chkyymmdd.
    void setDateBox(const QString& name, bool ticked) { state_.setValue(name, ticked ? 1 : 0); }

    // A dry run leaves even the remembered folder of the file dialog as it was.
    void setRemembersFolder(bool on) { remembersFolder_ = on; }

    // Fills bks with its start row "Pending Analysis" and selects it.
    void resetAccountList();
    void setAccountList(std::vector<BksRow> rows);

signals:
    // The model ended the screen (Close, or No to another file): the window must close.
    void closeRequested();
    // The error trap ended the application: every screen must close, the program ends.
    void quitRequested();
    // The account list bks changed: BKSx must be refilled.
    void accountListChanged();

private:
    void declareControls();
    void closeTables();
    void startOver();
    bool isAdministrator();
    std::optional<QString> chooseQifFile();
    void rememberFolder(const QString& file);
    void readChosenFile(const QString& path, QifLines lines);

    Host& host_;
    Dialogs& dialogs_;
    ScreenState state_;
    WizardProperties props_;
    RunValues run_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Bookkeeping> bookkeeping_;
    std::unique_ptr<TableHolds> holds_;
    StagingWorkspace workspace_;
    std::optional<QifLines> qifdata_;
    std::unique_ptr<ErrorTrap> trap_;
    bool closed_ = false;
    bool remembersFolder_ = true;
};
