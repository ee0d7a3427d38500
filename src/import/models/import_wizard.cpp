#include "import/models/import_wizard.h"

#include <QDir>
#include <QFileInfo>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "core/host.h"
#include "core/dialogs.h"
#include "import/intake/qif_viewer.h"
#include "data/syspaths.h"
#include "core/version.h"
#include "services/error_messages.h"
#include "services/error_trap.h"

namespace {

const QStringList BookkeepingShared = {"banks", "bankstat", "trans", "expelts", "tags", "tagcodes"};
const QStringList BookkeepingExclusive = {"catcodes", "catstru"};

Message warning(const QString& text) { return {QStringLiteral("Warning"), text, Icon::Question}; }

QString accessDeniedText() {
    return QStringLiteral("Access denied\n\nLog in as System Administrator to use this program");
}

}  // namespace

ImportWizard::ImportWizard(Host& host, Dialogs& dialogs) : host_(host), dialogs_(dialogs) {
    declareControls();
    ErrorTrapSetup setup;
    setup.programFolder = host_.programFolder;
    setup.commonFolder = host_.commonFolder();
    setup.supportSite = host_.supportSite;
    setup.closeAll = [this] { closeTables(); };
    setup.quit = [this] {
        closed_ = true;
        emit quitRequested();
    };
    setup.closeScreens = [this] { emit closeRequested(); };
    trap_ = std::make_unique<ErrorTrap>(dialogs_, setup);
}

ImportWizard::~ImportWizard() { closeTables(); }

// setviz hides or shows this whole group, and takeFile records its visibility before a new file is
// chosen. cmdBypass is not in it, so code that hides the steps must hide that button separately.
const QStringList& ImportWizard::stepGroup() {
    static const QStringList group = {
        "OG1",       "cmdCAT",      "cmdCLS",       "cmdAccount", "cmdShowCats", "cmdShowCLS",
        "cmdImportBK", "cmdImportCA", "cmdImportCLS", "lblformhead8", "chkddmmyy", "chkmmddyy",
        "chkyymmdd", "datemsg",     "lblBKSx",      "BKSx",       "cmdLastBank", "cmdGoNext",
        "cmdTrans",  "cmdShowErrs", "cmdViewQIF",   "cmdMsgLog",  "lookuptxt",   "LookupNo"};
    return group;
}

// Kept apart from the steps because takeFile hides and restores those alone, while the notices are
// cleared when a new file has passed its format check or the run starts over.
const QStringList& ImportWizard::noticeGroup() {
    static const QStringList group = {"lblformhead7", "lblformhead9", "lblformheadA"};
    return group;
}

void ImportWizard::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblformheadFR", "Import FROM"},
        {"cmdGetFile", "Get a QIF file"},
        {"fname", ""},
        {"lblformhead6", "Import TO"},
        {"lblDataSource", "Data Source"},
        {"Label5", "Analysis and Progress"},
        {"ProgressNotes", ""},
        {"lblformhead1", "Step 1"},
        {"lblformhead2", "Step 2"},
        {"lblformhead3", "Step 3"},
        {"lblformhead4", "Step 4"},
        {"lblformhead5", "Step 5"},
        {"OG1", ""},
        {"cmdCAT", "Categories"},
        {"cmdShowCats", "Show Categories"},
        {"cmdImportCA", "Import"},
        {"lblformhead7", "No NEW Category records in this file"},
        {"cmdCLS", "Classes"},
        {"cmdShowCLS", "Show Classes"},
        {"cmdImportCLS", "Import"},
        {"lblformhead9", "No NEW Class records in this file"},
        {"cmdAccount", "Accounts"},
        {"cmdImportBK", "Import"},
        {"lblformheadA", "No NEW Account records in this file"},
        {"lblBKSx", "Select  the Account to receive imported transactions"},
        {"BKSx", ""},
        {"cmdLastBank", "Repeat"},
        {"cmdGoNext", "GoNext"},
        {"lblformhead8", "You must Import NEW accounts (Step 4) before processing Transactions"},
        {"chkddmmyy", "dd/mm/yy"},
        {"chkmmddyy", "mm/dd/yy"},
        {"chkyymmdd", "ccYY/mm/dd"},
        {"datemsg", ""},
        {"cmdTrans", "Transactions"},
        {"cmdBypass", "Bypass Warnings"},
        {"cmdZAP", "ZAP"},
        {"cmdShowErrs", "Show errors"},
        {"cmdMsgLog", "MessageLog"},
        {"cmdViewQIF", "Browse  QIF"},
        {"lookuptxt", ""},
        {"LookupNo", ""},
        {"QUIT", "Close"},
        {"chkBalloons", "Show Help Balloons"},
        {"UGlink", "User Guide (for this screen)"},
        {"FLAG", ""},
        {"lbImage", ""},
    };
    for (const auto& [name, text] : controls) state_.declare(name, text);
}

void ImportWizard::load() {
    closeTables();
    // The handlers are set and cleared again: the tables open under the default handling.
    trap_->escapeHook().install({QStringLiteral("etrap"), [] {}});
    host_.progname = QStringLiteral("BS419");
    trap_->setonerror(host_.progname);
    trap_->errorHook().clear();
    trap_->escapeHook().clear();
    const QString folder = host_.dataFolder();
    db_ = Database::open(folder);
    holds_ = std::make_unique<TableHolds>(db_->folder());
    holds_->holdAll(BookkeepingExclusive, HoldMode::Exclusive);
    holds_->holdAll(BookkeepingShared, HoldMode::Shared);
    bookkeeping_ = std::make_unique<Bookkeeping>(*db_);
    run_ = RunValues();
    props_.formlogged = false;
}

void ImportWizard::open() {
    props_ = WizardProperties();
    props_.altlang = host_.PA_altlang;
    resetAccountList();
    state_.setEnabled("fname", false);
    state_.setText("lookuptxt", QString());
    state_.setValue("LookupNo", 1);
    const int chosen = host_.puQIFfiletype.value_or(0);
    state_.setValue("OG1", chosen == 1 || chosen == 2 ? chosen : 0);
    setviz(false);
    setviz2(false);
    state_.setVisible("cmdBypass", false);
    state_.setText("lblDataSource", QStringLiteral("Data Source") +
                                        (host_.isCoreDataFolder() ? QStringLiteral(": Core data folder")
                                                                  : QStringLiteral(": ") + host_.fipath));
    state_.setValue("chkBalloons", host_.pShowBalloons ? 1 : 0);
    state_.setVisible("lbImage", false);
    state_.setVisible("FLAG", host_.puShowflag && (props_.altlang ? host_.oflag : host_.eflag) != 0);
}

bool ImportWizard::errorTrapInForce() const {
    const auto* h = trap_->errorHook().installed();
    return h && h->name == QLatin1String("errtrapa");
}

void ImportWizard::reportLoadFailure(const TallivarError& e) {
    if (e.number() == ErrorNumber::FileInUse) {
        closeTables();
        dialogs_.message({ErrorMessages::Title, ErrorMessages::errtrapaText(e.number()), Icon::Exclamation});
        closed_ = true;
        emit quitRequested();
        return;
    }
    trap_->errtrapa(host_.progname.isEmpty() ? QStringLiteral("BS419") : host_.progname, e);
}

QString ImportWizard::caption() const { return QStringLiteral("Import Quicken Data - BS419S01") + versionSuffix(); }

void ImportWizard::setviz(bool visible) { state_.setVisible(stepGroup(), visible); }

void ImportWizard::setviz2(bool visible) { state_.setVisible(noticeGroup(), visible); }

void ImportWizard::resetAccountList() {
    setAccountList({{QStringLiteral("Pending Analysis"), RunValues::initno, RunValues::initno, QString(),
                     RunValues::initno}});
}

void ImportWizard::setAccountList(std::vector<BksRow> rows) {
    run_.bks = std::move(rows);
    state_.setValue("BKSx", run_.bks.empty() ? 0 : 1);
    emit accountListChanged();
}

void ImportWizard::mktempfils() {
    const int critical = ::mktempfils(workspace_, *bookkeeping_, props_.counters);
    if (critical > 0) dialogs_.message(warning(criticalErrorsText(critical)));
    state_.setVisible("cmdMsgLog", false);
}

bool ImportWizard::isAdministrator() {
    if (host_.dbUsercd == 1) return true;
    dialogs_.message(warning(accessDeniedText()));
    return false;
}

std::optional<QString> ImportWizard::chooseQifFile() {
    const QString remembered = Syspaths(host_.programFolder).userpath1().trimmed();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        // Cancelling the dialog must raise nothing; afterwards errtrapa is in force for the run.
        trap_->errorHook().install(ErrorTrap::etrapHandler());
        auto file = dialogs_.chooseFile(remembered, QStringLiteral("*.QIF"));
        trap_->setonerror(host_.progname);
        return file;
    }
    return dialogs_.chooseFile(QString(), QString());
}

bool ImportWizard::linesHoldAQifFile() {
    if (!qifdata_ || !qifdata_->hasLiveRows()) {
        dialogs_.message(warning(QStringLiteral("Empty file\nNo Transactions in this file")));
        return false;
    }
    if (qifdata_->firstByte(qifdata_->firstLive()) != '!') {
        dialogs_.message(warning(QStringLiteral(
            "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported")));
        return false;
    }
    return true;
}

void ImportWizard::rememberFolder(const QString& file) {
    if (!remembersFolder_) return;
    Syspaths(host_.programFolder).setUserpath1(QFileInfo(file).absolutePath() + QLatin1Char('/'));
}

void ImportWizard::getFile() {
    props_.AddMoreData = false;
    state_.setVisible("cmdBypass", false);
    if (!isAdministrator()) return;

    QHash<QString, bool> shown;
    for (const QString& name : stepGroup()) shown.insert(name, state_.isVisible(name));
    setviz(false);

    const std::optional<QString> file = chooseQifFile();
    if (!file || file->isEmpty()) {
        state_.setText("fname", QStringLiteral("None"));
        run_.fname = RunValues::initchar;
        dialogs_.message(warning(QStringLiteral("Select a file")));
        return;
    }
    QifLines::ReadResult read = QifLines::readFile(*file, host_.maxQifBytes);
    if (!read.lines) {
        // Nothing changes: the file in use, its lines and the steps stay as they were.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) state_.setVisible(it.key(), it.value());
        dialogs_.message(warning(QStringLiteral("Unable to read this file\n\n%1").arg(read.error)));
        return;
    }
    readChosenFile(*file, std::move(*read.lines));
}

void ImportWizard::readChosenFile(const QString& path, QifLines lines) {
    state_.setText("fname", QDir::toNativeSeparators(path));
    run_.fname = path;
    props_.catImported = props_.clsImported = props_.BksImported = false;
    rememberFolder(path);
    mktempfils();

    qifdata_ = std::move(lines);
    if (!qifdata_->hasLiveRows()) {
        dialogs_.message(warning(QStringLiteral("Empty file\nNo Transactions can be imported")));
        return;
    }
    if (qifdata_->hasNulByte() || qifdata_->firstByte(qifdata_->firstLive()) != '!') {
        dialogs_.message(warning(QStringLiteral(
            "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported")));
        return;
    }
    setviz2(false);
    props_.census = takeHeaderCensus(*qifdata_);
    for (const QString& header : props_.census.unrecognised)
        dialogs_.message(warning(QStringLiteral("Unable to process this file\n\nUnrecognised Header type: %1\n\n"
                                                "Please report this message to %2")
                                     .arg(header, host_.supportSite)));
    state_.setText("ProgressNotes", props_.census.list);
    state_.setVisible({"cmdViewQIF", "lookuptxt", "LookupNo"}, true);
    if (props_.census.allRecognised()) state_.setVisible({"cmdCAT", "OG1"}, true);
}

void ImportWizard::viewQif() {
    if (!qifdata_) return;
    const int row = findOccurrence(*qifdata_, state_.text("lookuptxt"), state_.value("LookupNo"));
    dialogs_.browse(qifBrowseTable(*qifdata_, row));
}

namespace {

BrowseTable logTable(const QString& title, const QStringList& columns, const Log& log) {
    BrowseTable t;
    t.title = title;
    t.columns = columns;
    t.rowCount = log.size();
    t.cell = [&log](int r, int c) {
        const LogRow& row = log[r];
        switch (c) {
        case 0: return row.code;
        case 1: return row.date;
        case 2: return row.detail;
        default: return row.detail2;
        }
    };
    t.columnChars = 50;
    return t;
}

void showLog(Dialogs& dialogs, const BrowseTable& table, const Log& log) {
    if (log.isEmpty()) {
        dialogs.message({QStringLiteral("Information"), QStringLiteral("There are no errors"), Icon::Question});
        return;
    }
    dialogs.browse(table);
}

}  // namespace

void ImportWizard::showErrors() {
    const Log& log = workspace_.wkerrlog;
    showLog(dialogs_, logTable("wkerrlog", {"errcode", "errdate", "errmsg", "errmsg2"}, log), log);
}

void ImportWizard::showMessageLog() {
    const Log& log = workspace_.msglog;
    showLog(dialogs_, logTable("msglog", {"msgcode", "msgdate", "msg", "msg2"}, log), log);
}

void ImportWizard::startOver() {
    state_.setText("fname", QString());
    run_.fname = RunValues::initchar;
    setviz(false);
    setviz2(false);
    mktempfils();
}

void ImportWizard::sourceChanged(int option) {
    state_.setValue("OG1", option);
    startOver();
    dialogs_.message({QStringLiteral("Information"), QStringLiteral("Please start again by choosing a file"),
                      Icon::Information, 2000});
}

void ImportWizard::lastBank() {
    const int remembered = host_.pu419S01A;
    if (remembered >= 1 && remembered <= static_cast<int>(run_.bks.size())) state_.setValue("BKSx", remembered);
}

void ImportWizard::goNext() {
    if (host_.pu419S01A + 1 > static_cast<int>(run_.bks.size())) {
        dialogs_.message({QStringLiteral("Information"), QStringLiteral("Last account has been reached"),
                          Icon::Information});
        return;
    }
    host_.pu419S01A += 1;
    state_.setValue("BKSx", host_.pu419S01A);
}

void ImportWizard::activated() {
    if (props_.formlogged) {
        state_.setVisible("lbImage", false);
        const int at = host_.pfrms.indexOf(QStringLiteral("BS419S01"));
        if (at >= 0) host_.pfrms = host_.pfrms.mid(0, at + 1);
    } else {
        host_.pfrms << QStringLiteral("BS419S01");
        props_.formlogged = true;
    }
    if (props_.offDoing == QLatin1String("BS419S02") && run_.alldone) {
        state_.setVisible("cmdBypass", false);
        props_.AddMoreData = false;
        const bool another = dialogs_.ask({QStringLiteral("Confirmation required"),
                                           QStringLiteral("Do you wish to import another QIF file?"), Icon::Question});
        if (another) {
            startOver();
        } else {
            props_.offDoing.clear();
            close();
            return;
        }
    }
    props_.offDoing.clear();
}

void ImportWizard::close() {
    if (closed_) return;
    closed_ = true;
    host_.pShowBalloons = state_.value("chkBalloons") != 0;
    host_.getoutprog = false;
    host_.save();
    closeTables();
    emit closeRequested();
}

void ImportWizard::closeTables() {
    bookkeeping_.reset();
    holds_.reset();
    db_.reset();
}
