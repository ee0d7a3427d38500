#include "models/import_wizard.h"

#include <QDir>
#include <QFileInfo>

#include "core/dialogs.h"
#include "core/host.h"
#include "core/version.h"
#include "data/syspaths.h"
#include "import/intake/qif_viewer.h"
#include "import/steps/open_qif_file.h"
#include "import/steps/qif_checks.h"
#include "models/log_windows.h"
#include "services/error_trap.h"

ImportWizard::ImportWizard(ImportRun& session, ScreenServices& services, Navigator& navigator)
    : ScreenModel(QStringLiteral("BS419S01"), Modality::Modeless),
      session_(session),
      services_(services),
      navigator_(navigator) {
    declareControls();
    // The error trap that closes every screen closes this one the way Close does.
    connect(&session_, &ImportRun::closeScreensRequested, this, &ScreenModel::closeRequested);
    connect(&session_, &ImportRun::quitRequested, this, &ImportWizard::markClosed);
}

ImportWizard::~ImportWizard() = default;

const QStringList& ImportWizard::stepGroup() {
    static const QStringList group = {
        "OG1",         "cmdCAT",      "cmdCLS",       "cmdAccount",   "cmdShowCats", "cmdShowCLS",
        "cmdImportBK", "cmdImportCA", "cmdImportCLS", "lblformhead8", "chkddmmyy",   "chkmmddyy",
        "chkyymmdd",   "datemsg",     "lblBKSx",      "BKSx",         "cmdLastBank", "cmdGoNext",
        "cmdTrans",    "cmdShowErrs", "cmdViewQIF",   "cmdMsgLog",    "lookuptxt",   "LookupNo"};
    return group;
}

const QStringList& ImportWizard::noticeGroup() {
    static const QStringList group = {"lblformhead7", "lblformhead9", "lblformheadA"};
    return group;
}

void ImportWizard::declareControls() {
    const std::pair<const char*, const char*> controls[] = {
        {"lblformheadFR", "Import FROM"},
        {"cmdGetFile", "Get a QIF file"},
        {"fname", "None"},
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
    for (const auto& [name, text] : controls) state().declare(name, text);
    state().setVisible("FLAG", false);  // until the screen services show it
}

void ImportWizard::load() {
    session_.load();
    formlogged = false;
}

void ImportWizard::open() {
    session_.props() = SharedProperties();
    props_ = MainScreenProperties();
    offdoing.clear();
    formlogged = false;
    resetAccountList();
    state().setEnabled("fname", false);
    state().setText("lookuptxt", QString());
    state().setValue("LookupNo", 1);
    const int chosen = host().puQIFfiletype.value_or(0);
    state().setValue("OG1", chosen == 1 || chosen == 2 ? chosen : 0);
    setviz(false);
    setviz2(false);
    state().setVisible("cmdBypass", false);
    state().setText("lblDataSource", QStringLiteral("Data Source") +
                                         (host().isCoreDataFolder() ? QStringLiteral(": Core data folder")
                                                                    : QStringLiteral(": ") + host().fipath));
    state().setValue("chkBalloons", host().pShowBalloons ? 1 : 0);
    state().setVisible("lbImage", false);
}

QString ImportWizard::caption() const {
    return QStringLiteral("Import Quicken Data - BS419S01") + versionSuffix();
}

void ImportWizard::setviz(bool visible) { state().setVisible(stepGroup(), visible); }

void ImportWizard::setviz2(bool visible) { state().setVisible(noticeGroup(), visible); }

void ImportWizard::resetAccountList() {
    setAccountList({{QStringLiteral("Pending Analysis"), RunValues::initno, RunValues::initno, QString(),
                     RunValues::initno}});
}

void ImportWizard::setAccountList(std::vector<BksRow> rows) {
    bks_ = std::move(rows);
    state().setValue("BKSx", bks_.empty() ? 0 : 1);
    emit accountListChanged();
}

std::optional<BksRow> ImportWizard::selectedAccount() const {
    const int row = selectedBksRow();
    if (row < 1 || row > static_cast<int>(bks_.size())) return std::nullopt;
    return bks_[row - 1];
}

void ImportWizard::mktempfils() {
    const int critical = session_.rebuildWorkspace();
    if (critical > 0) dialogs().message(warning(criticalErrorsText(critical)));
    state().setVisible("cmdMsgLog", false);
}

std::optional<QString> ImportWizard::chooseQifFile() {
    const QString remembered = Syspaths(host().programFolder).userpath1().trimmed();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        // Cancelling the dialog must raise nothing; afterwards errtrapa is in force for the run.
        errorTrap().errorHook().install(ErrorTrap::etrapHandler());
        auto file = dialogs().chooseFile(remembered, QStringLiteral("*.QIF"));
        errorTrap().setonerror(host().progname);
        return file;
    }
    return dialogs().chooseFile(QString(), QString());
}

bool ImportWizard::linesHoldAQifFile() {
    StepOutcome outcome;
    const bool holds = ::linesHoldAQifFile(session_, outcome);
    showMessages(dialogs(), outcome);
    return holds;
}

void ImportWizard::rememberFolder(const QString& file) {
    if (!remembersFolder_) return;
    Syspaths(host().programFolder).setUserpath1(QFileInfo(file).absolutePath() + QLatin1Char('/'));
}

void ImportWizard::getFile() {
    takeFile([this] { return chooseQifFile(); });
}

void ImportWizard::openFile(const QString& path) {
    takeFile([&] { return std::optional<QString>(path); });
}

void ImportWizard::takeFile(const std::function<std::optional<QString>()>& choose) {
    const bool addMoreData = props().AddMoreData;
    QStringList names = stepGroup();
    names << QStringLiteral("cmdBypass");
    QHash<QString, bool> shown;
    for (const QString& name : names) shown.insert(name, state().isVisible(name));
    // Nothing changes: the file in use, its lines, what was staged and the steps stay as they were.
    const auto keepAsItWas = [&] {
        props().AddMoreData = addMoreData;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) state().setVisible(it.key(), it.value());
    };
    props().AddMoreData = false;
    state().setVisible("cmdBypass", false);
    bool asked = false;
    const QString source = state().value("OG1") == 2 ? QStringLiteral("MS Money") : QStringLiteral("Quicken");
    const OpenedFile opened = openQifFile(
        session_,
        [&] {
            asked = true;
            setviz(false);
            return choose();
        },
        source);
    if (opened.file) {
        showTakenFile(*opened.file);
    } else if (opened.keptAsItWas || opened.result == StepResult::Failed) {
        keepAsItWas();  // a slip of the file dialog, or a file that cannot be read, loses no step done
    } else if (asked) {
        state().setText("fname", QStringLiteral("None"));
    }
    if (opened.isQifFile) showCensus(opened);
    showMessages(dialogs(), opened);
}

void ImportWizard::showTakenFile(const QString& path) {
    state().setText("fname", QDir::toNativeSeparators(path));
    props().catImported = props().clsImported = props().BksImported = false;
    rememberFolder(path);
    state().setVisible("cmdMsgLog", false);
}

void ImportWizard::showCensus(const OpenedFile& opened) {
    setviz2(false);
    state().setText("ProgressNotes", session_.props().census.list);
    state().setVisible({"cmdViewQIF", "lookuptxt", "LookupNo"}, true);
    if (opened.allRecognised) state().setVisible({"cmdCAT", "OG1"}, true);
}

void ImportWizard::viewQif() {
    const QifLines* lines = qifdata();
    if (!lines) return;
    const int row = findOccurrence(*lines, state().text("lookuptxt"), state().value("LookupNo"));
    dialogs().browse(qifBrowseTable(*lines, row));
}

void ImportWizard::showErrors() { showErrorLog(session_); }

void ImportWizard::showMessageLog() { ::showMessageLog(session_); }

void ImportWizard::startOver() {
    state().setText("fname", QStringLiteral("None"));
    state().setText("ProgressNotes", QString());  // the notes were the last file's
    run().fname = RunValues::initchar;
    setviz(false);
    setviz2(false);
    mktempfils();
}

void ImportWizard::sourceChanged(int option) {
    state().setValue("OG1", option);
    startOver();
    dialogs().message({QStringLiteral("Information"), QStringLiteral("Please start again by choosing a file"),
                       Icon::Information, 2000});
}

void ImportWizard::lastBank() {
    const int remembered = host().pu419S01A;
    if (remembered >= 1 && remembered <= static_cast<int>(bks_.size())) state().setValue("BKSx", remembered);
}

void ImportWizard::goNext() {
    if (host().pu419S01A + 1 > static_cast<int>(bks_.size())) {
        dialogs().message({QStringLiteral("Information"), QStringLiteral("Last account has been reached"),
                           Icon::Information});
        return;
    }
    host().pu419S01A += 1;
    state().setValue("BKSx", host().pu419S01A);
}

// The screen services have registered the screen or trimmed the registry back to it, and
// taken the window shade away.
void ImportWizard::activated() {
    if (offdoing == QLatin1String("BS419S02") && run().alldone) {
        state().setVisible("cmdBypass", false);
        props().AddMoreData = false;
        const bool another =
            dialogs().ask({QStringLiteral("Confirmation required"),
                           QStringLiteral("Do you wish to import another QIF file?"), Icon::Question});
        if (another) {
            startOver();
        } else {
            offdoing.clear();
            close();
            return;
        }
    }
    offdoing.clear();
}

void ImportWizard::quit() {
    if (isClosed()) return;
    if (run().fname != RunValues::initchar && !run().alldone &&
        !dialogs().ask({QStringLiteral("Confirmation Required"),
                        QStringLiteral("The QIF file %1 is read and its transactions are not imported.\n\n"
                                       "Close the program and abandon this import?")
                            .arg(QDir::toNativeSeparators(run().fname))}))
        return;
    close();
}

void ImportWizard::close() {
    if (isClosed()) return;
    host().pShowBalloons = state().value("chkBalloons") != 0;
    host().getoutprog = false;
    host().save();
    session_.closeTables();
    end();
}
