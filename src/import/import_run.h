#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/rows.h"
#include "import/history/import_record.h"
#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"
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
    QString text{};         // what the list shows
    int qifBanksRow = 0;    // row in qifBANKS, or initno
    int bankno = 0;         // account number, or initno
    QString existing{};     // existing flag as the list keeps it
    qint64 banksRecno = 0;  // row in banks, initno or 0 when none
};

// Where the QIF file came from (as puQIFfiletype keeps it).
enum class QifSource { None = 0, Quicken = 1, MsMoney = 2 };

// The values the steps of a run share: the staging counters, the header census, the special
// categories.
struct SharedProperties {
    StagingCounters counters;  // lastcatno, lasttagnum, lastbankno
    HeaderCensus census;       // the header counts, CLRAutoSwitchRec, hasoptAutoSw
    int xfercatno = 0;
    QString xfercatcd;
    int UNCODcatno = 0;
    QString UNCODcatcd;
};

// The run-wide values of the steps: the file in use, the target account and statement.
struct RunValues {
    static constexpr int initno = 9999999;                                    // no row in a pick list
    static inline const QString initchar = QStringLiteral("xxxxxxxxxxxxxx");  // no file chosen
    static constexpr int zstatno = HoldingStatno;                             // the holding statement
    QString fname = initchar;
    bool alldone = false;
    int bankno = 0;
    int statno = 0;
    QString cheqno;
    int mm = 0;
    QString bank_desc;
    // A dry run, rolled back at its end: posting counts the trans, expelts and tags rows it
    // would write instead of writing them.
    bool dryRun = false;
};

// The resources of one run of the import: the data folder's database and its bookkeeping
// tables with their holds, the staging workspace, the QIF line table, the values the steps
// share (counters, census, special categories) and the run-wide error trap with its signals.
// The steps work on it and hand back outcomes; the screen models keep their own properties.
class ImportRun : public QObject {
    Q_OBJECT
public:
    ImportRun(Host& host, Dialogs& dialogs);
    ~ImportRun() override;

    // Opens the data folder's tables, catcodes and catstru exclusively, and starts the run's
    // values afresh. Throws TallivarError (1705 when another running copy holds them,
    // 1/1105/2091 for a missing, unwritable or damaged database); nothing is written then.
    void load();
    // Reports a failure of load() and ends the program: files in use get their message and
    // nothing is written; any other failure goes through errtrapa.
    void reportLoadFailure(const TallivarError& e);
    void closeTables();

    Host& host() { return host_; }
    const Host& host() const { return host_; }
    Dialogs& dialogs() { return *dialogs_; }
    // The dialogs the engine speaks through until set again (a step's MessageCapture).
    void setDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
    Database& database() { return *db_; }
    Bookkeeping& bookkeeping() { return *bookkeeping_; }
    // The holds on the data folder's tables that the run keeps while its tables are open.
    TableHolds& holds() { return *holds_; }
    StagingWorkspace& workspace() { return workspace_; }
    const StagingWorkspace& workspace() const { return workspace_; }
    const QifLines* qifdata() const { return qifdata_ ? &*qifdata_ : nullptr; }
    QifLines* qifdata() { return qifdata_ ? &*qifdata_ : nullptr; }
    void setQifdata(QifLines lines) { qifdata_ = std::move(lines); }
    SharedProperties& props() { return props_; }
    const SharedProperties& props() const { return props_; }
    RunValues& run() { return run_; }
    const RunValues& run() const { return run_; }
    // What the run has written since its file was chosen, for the import history.
    ImportRecord& importRecord() { return record_; }

    // The run-wide error trap; every event handler runs inside errorTrap().guarded(...).
    ErrorTrap& errorTrap() { return *trap_; }
    // True once the program error trap errtrapa is in force (after a file chosen from the
    // remembered folder).
    bool errorTrapInForce() const;
    // The error trap has ended the application.
    bool hasEnded() const { return ended_; }

    // Rebuilds the staging workspace (mktempfils); the number of critical category errors.
    int rebuildWorkspace();

signals:
    // The error trap ended the application: every screen must close, the program ends.
    void quitRequested();
    // The error trap closed every screen; the application runs on.
    void closeScreensRequested();

private:
    Host& host_;
    Dialogs* dialogs_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Bookkeeping> bookkeeping_;
    std::unique_ptr<TableHolds> holds_;
    StagingWorkspace workspace_;
    std::optional<QifLines> qifdata_;
    SharedProperties props_;
    RunValues run_;
    ImportRecord record_;
    std::unique_ptr<ErrorTrap> trap_;
    bool ended_ = false;
};
