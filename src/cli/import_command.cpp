#include "cli/import_command.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/console_navigator.h"
#include "cli/import_summary.h"
#include "core/host.h"
#include "core/terminal_text.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/show_queries.h"
#include "data/tallivar_error.h"
#include "import/reference/account_list.h"
#include "models/bypass_confirmation.h"
#include "models/import_wizard.h"
#include "models/opening_balance_editor.h"
#include "models/review_screen.h"
#include "models/start_screen.h"
#include "models/steps.h"
#include "services/error_trap.h"
#include "services/screen_services.h"

namespace {

// The console Dialogs, remembering whether the last thing shown was a question answered No,
// so that a run ended by the answer can say so.
class ImportDialogs : public ConsoleDialogs {
public:
    using ConsoleDialogs::ConsoleDialogs;
    void message(const Message& m) override {
        answeredNo_ = false;
        ConsoleDialogs::message(m);
    }
    bool ask(const Message& m) override {
        const bool yes = std::exchange(answerNextYes_, false) ? answeredYes(m) : ConsoleDialogs::ask(m);
        answeredNo_ = !yes;
        return yes;
    }
    bool lastAnsweredNo() const { return answeredNo_; }
    // The next question is answered Yes whatever --yes says: the option that pressed the
    // button has answered it.
    void answerNextYes() { answerNextYes_ = true; }

private:
    bool answeredYes(const Message& m) {
        ConsoleDialogs::message({m.title, m.text + QStringLiteral("\n(answered Yes)"), m.icon});
        return true;
    }

    bool answeredNo_ = false;
    bool answerNextYes_ = false;
};

QString oneLine(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// The screens ask the person to pick an account from the list; on the command line the list is
// --account, and a file without an account list needs an account made first.
QString commandLineHint(const QString& message) {
    if (!message.startsWith(QLatin1String("Select a Bank Account"))) return {};
    return QStringLiteral(" (add one with 'bs419 account add NAME', then import with --account NAME)");
}

const char* boxName(DateBox box) {
    switch (box) {
        case DateBox::chkddmmyy:
            return "chkddmmyy";
        case DateBox::chkmmddyy:
            return "chkmmddyy";
        case DateBox::chkyymmdd:
            return "chkyymmdd";
        case DateBox::none:
            break;
    }
    return "";
}

// One run of the command: the screen models and what the run has seen of them.
class HeadlessImport {
public:
    HeadlessImport(Host& host, const ImportOptions& options)
        : host_(host),
          options_(options),
          dialogs_(options.yes),
          session_(host, dialogs_),
          services_(host, dialogs_),
          wizard_(session_, services_, navigator_) {
        wizard_.setRemembersFolder(!options.dryRun);
        QObject::connect(&session_, &ImportRun::quitRequested, [this] { trapped_ = true; });
    }

    int run();

private:
    bool click(const std::function<void()>& handler);
    bool refuse(const QString& step) { return stop(QStringLiteral("\"%1\" refused").arg(step)); }
    bool stop(const QString& reason);
    bool shownAfter(const char* control, const QString& step);

    void chooseSource();
    bool loadWizard();
    bool getFile();
    bool beginWrites();
    bool categories();
    bool classes();
    bool accounts();
    bool dateFormat();
    bool targetAccount();
    bool transactions();
    void review(ReviewScreen& screen);
    bool decideOpeningBalances(ReviewScreen& screen);
    bool bypassWarnings();
    bool skipDuplicates(ReviewScreen& screen);
    bool decide(ReviewScreen& screen, const std::vector<qint64>& recnos, int option);
    QString listingText(const ReviewScreen& screen) const;

    int finish(bool posted);
    QString whereLogged();
    ImportSummary summary(bool posted);
    std::optional<int> findAccountRow();

    Host& host_;
    const ImportOptions& options_;
    ImportDialogs dialogs_;
    ConsoleNavigator navigator_;
    ImportRun session_;
    ScreenServices services_;
    ImportWizard wizard_;
    // Declared after the wizard: it must roll back before the wizard closes the database.
    std::optional<Transaction> dryRun_;  // never committed: rolled back when reset
    TableCounts before_;
    bool trapped_ = false;
    bool reviewOpened_ = false;
    bool processDisabled_ = false;
    bool posted_ = false;
    PostingResult posting_;
    QString refusal_;
    std::size_t shownBeforeStep_ = 0;  // messages shown before the step that runs
    QString listing_;                  // the review listing, when --listing asked for it
};

// A click as the screens make it: inside the error trap. The dry run's writes are undone before
// the trap writes errfile, since that may be the same database file.
bool HeadlessImport::click(const std::function<void()>& handler) {
    if (trapped_) return false;
    wizard_.errorTrap().guarded([&] {
        try {
            handler();
        } catch (const TallivarError&) {
            dryRun_.reset();
            throw;
        }
    });
    return !trapped_;
}

// Ends the run with the reason and the last thing the screens showed.
bool HeadlessImport::stop(const QString& reason) {
    if (trapped_) return false;
    refusal_ = reason;
    const auto& shown = dialogs_.shown();
    // A step that refused without a word of its own (a fatal parse error shows none) is not
    // explained by what an earlier step said.
    const bool shownByStep = shown.size() > shownBeforeStep_;
    if (dialogs_.lastAnsweredNo() && shownByStep)
        refusal_ =
            QStringLiteral("\"%1\" was answered No: %2").arg(shown.back().title, oneLine(shown.back().text));
    else if (shownByStep)
        refusal_ += QStringLiteral(": %1: %2").arg(shown.back().title, oneLine(shown.back().text)) +
                    commandLineHint(shown.back().text);
    else if (const int errors = wizard_.workspace().wkerrlog.size(); errors > 0)
        refusal_ += QStringLiteral(": the error log holds %1 rows").arg(errors);
    return false;
}

// A step went through when the screen shows what comes after it.
bool HeadlessImport::shownAfter(const char* control, const QString& step) {
    if (trapped_) return false;
    return wizard_.state().isVisible(QLatin1String(control)) || refuse(step);
}

void HeadlessImport::chooseSource() {
    StartScreen start(host_);
    start.chooseSource(static_cast<int>(options_.source));
    start.go();
}

bool HeadlessImport::loadWizard() {
    try {
        wizard_.load();
    } catch (const TallivarError& e) {
        session_.reportLoadFailure(e);
        trapped_ = true;
        return false;
    }
    wizard_.open();
    // The screens arm errtrapa once a file has come from the remembered folder; a headless run
    // arms it at once, so that every unexpected failure is recorded (in errfile when it can be).
    wizard_.errorTrap().setonerror(host_.progname);
    // Counting reads every table: a damaged one is reported as the load reports it.
    try {
        before_ = TableCounts::of(wizard_.database());
    } catch (const TallivarError& e) {
        session_.reportLoadFailure(e);
        trapped_ = true;
        return false;
    }
    return true;
}

bool HeadlessImport::getFile() {
    dialogs_.setNextFile(QFileInfo(options_.file).absoluteFilePath());
    return click([this] { wizard_.getFile(); }) && shownAfter("cmdCAT", QStringLiteral("Get a QIF file"));
}

bool HeadlessImport::beginWrites() {
    if (!options_.dryRun) return true;
    wizard_.run().dryRun = true;
    return click([this] { dryRun_.emplace(wizard_.database()); });
}

bool HeadlessImport::categories() {
    if (!click([this] { runCategoriesStep(wizard_); })) return false;
    if (wizard_.state().isVisible("cmdImportCA") && !click([this] { importCategories(wizard_); }))
        return false;
    return shownAfter("cmdCLS", QStringLiteral("Categories"));
}

// A file without a category list runs the class step by itself, and an MS Money file stages its
// classes with its categories: then the step has run and a person would not click it again.
bool HeadlessImport::classes() {
    const ScreenState& s = wizard_.state();
    const bool ran = s.isVisible("cmdAccount") || s.isVisible("cmdImportCLS");
    if (!ran && !click([this] { runClassesStep(wizard_); })) return false;
    if (s.isVisible("cmdImportCLS") && !click([this] { importClasses(wizard_); })) return false;
    return shownAfter("cmdAccount", QStringLiteral("Classes"));
}

bool HeadlessImport::accounts() {
    const ScreenState& s = wizard_.state();
    const bool ran = s.isVisible("BKSx") || s.isVisible("cmdImportBK");
    if (!ran && !click([this] { runAccountsStep(wizard_); })) return false;
    if (s.isVisible("cmdImportBK") && !click([this] { importAccounts(wizard_); })) return false;
    return shownAfter("BKSx", QStringLiteral("Accounts"));
}

// The box is ticked only where a person could tick it: when the detection left the boxes open.
bool HeadlessImport::dateFormat() {
    if (!options_.dateFormat) return true;
    const QString box = QLatin1String(boxName(*options_.dateFormat));
    const ScreenState& s = wizard_.state();
    if (s.isEnabled(box)) return click([&] { wizard_.setDateBox(box, true); });
    if (s.value(box) == 1) return true;
    refusal_ = QStringLiteral("--date-format %1 contradicts the dates of the file: %2")
                   .arg(dateFormatName(*options_.dateFormat), s.text("datemsg"));
    return false;
}

std::optional<int> HeadlessImport::findAccountRow() {
    const std::vector<BksRow>& bks = wizard_.accountRows();
    StagingWorkspace& ws = wizard_.workspace();
    for (std::size_t i = 0; i < bks.size(); ++i) {
        if (isPlaceholder(bks[i])) continue;
        if (ws.bankRow(bks[i].qifBanksRow)
                .bank_desc.trimmed()
                .compare(options_.account.trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

bool HeadlessImport::targetAccount() {
    if (options_.account.isEmpty()) return true;
    const std::optional<int> row = findAccountRow();
    if (!row) {
        QStringList names;
        for (const BksRow& r : wizard_.accountRows())
            if (!isPlaceholder(r)) names << wizard_.workspace().bankRow(r.qifBanksRow).bank_desc.trimmed();
        refusal_ = QStringLiteral("No account named \"%1\" in the list of target accounts (%2)")
                       .arg(options_.account, names.join(QLatin1String(", ")));
        return false;
    }
    return click([&] { accountPicked(wizard_, *row); });
}

bool HeadlessImport::transactions() {
    navigator_.setScript<ReviewScreen>(QStringLiteral("BS419S02"),
                                       [this](ReviewScreen& screen) { review(screen); });
    if (!click([this] { runTransactionsStep(wizard_); })) return false;
    if (!reviewOpened_ && options_.append && wizard_.state().isVisible("cmdBypass") && !bypassWarnings())
        return false;
    if (!reviewOpened_)
        return refuse(options_.append ? QStringLiteral("Bypass Warnings") : QStringLiteral("Transactions"));
    if (processDisabled_) return stop(QStringLiteral("\"Import all transactions\" is disabled"));
    return posted_ || refuse(QStringLiteral("Import all transactions"));
}

// The account holds transactions already: "Bypass Warnings", with "Bypass warning messages"
// chosen on its confirmation screen, appends the file to it.
bool HeadlessImport::bypassWarnings() {
    navigator_.setScript<BypassConfirmation>(QStringLiteral("BS419S07"),
                                             [](BypassConfirmation& confirmation) {
                                                 confirmation.optionChosen(1);
                                                 confirmation.goOn();
                                             });
    return click([this] { ::bypassWarnings(wizard_); });
}

// The staged transactions that repeat posted ones are set to be ignored, each through the editor.
bool HeadlessImport::skipDuplicates(ReviewScreen& screen) {
    std::vector<qint64> recnos;
    for (const PostedDuplicate& d : screen.duplicates()) recnos.push_back(d.recno);
    return decide(screen, recnos, OpeningBalanceEditor::Ignore);
}

// Each staged row goes through the editor with the option, as "Edit " opens it on the row.
bool HeadlessImport::decide(ReviewScreen& screen, const std::vector<qint64>& recnos, int option) {
    for (const qint64 recno : recnos) {
        const std::vector<XnsRow>& rows = screen.listing();
        const auto at =
            std::find_if(rows.begin(), rows.end(), [&](const XnsRow& r) { return r.recno == recno; });
        if (at == rows.end()) continue;
        const int row = static_cast<int>(at - rows.begin()) + 1;
        navigator_.setScript<OpeningBalanceEditor>(QStringLiteral("BS419S04"),
                                                   [option](OpeningBalanceEditor& editor) {
                                                       editor.optionChosen(option);
                                                       editor.apply();
                                                   });
        if (!click([&] {
                screen.edit(row);
                screen.activated();
            }))
            return false;
    }
    return true;
}

// Each opening-balance record the options decide goes through the editor, as "Edit " opens it
// on the record's row; the listing is rebuilt when the review screen gets the focus back.
bool HeadlessImport::decideOpeningBalances(ReviewScreen& screen) {
    std::vector<qint64> first, further;
    for (const XnsRow& row : screen.listing()) {
        if (row.obSeq == 1 && options_.openingBalance != OpeningBalanceEditor::AsOpeningBalance)
            first.push_back(row.recno);
        else if (row.obSeq > 1 && options_.furtherOpeningBalances)
            further.push_back(row.recno);
    }
    return decide(screen, first, options_.openingBalance) &&
           (further.empty() || decide(screen, further, *options_.furtherOpeningBalances));
}

// The listing as the review screen shows it, its column heading first, then its balances.
QString HeadlessImport::listingText(const ReviewScreen& screen) const {
    const ScreenState& s = screen.state();
    QString out = s.text("lblcolHeader") + QLatin1Char('\n');
    for (int i = 0; i < static_cast<int>(screen.listing().size()); ++i)
        out += screen.rowText(i) + QLatin1Char('\n');
    if (s.isVisible("lblFormHead3")) out += s.text("lblFormHead3").trimmed() + QLatin1Char('\n');
    out += QStringLiteral("Opening Balance: %1").arg(s.text("OpeningBal"));
    if (s.isVisible("PLUSopBal")) out += QStringLiteral("  PLUS %1").arg(s.text("PLUSopBal"));
    out += QStringLiteral("\nProtracted Closing Balance: %1\n").arg(s.text("Closingbal"));
    out += QStringLiteral("Number of opening Balance records: %1\n").arg(s.text("OpenBalrecs"));
    if (s.isVisible("ClosBal1"))
        out += QStringLiteral("This Closing Balance (after all transactions): %1\n").arg(s.text("ClosBal1"));
    return out;
}

void HeadlessImport::review(ReviewScreen& screen) {
    reviewOpened_ = true;
    const ScreenState& s = screen.state();
    if (!decideOpeningBalances(screen)) return;
    if (options_.skipDuplicates && !skipDuplicates(screen)) return;
    if (options_.unreconcile && s.isVisible("cmdUndoSTAT") && s.isEnabled("cmdUndoSTAT")) {
        dialogs_.answerNextYes();
        if (!click([&] { screen.unreconcileAll(); })) return;
    }
    if (options_.clearAll && s.isVisible("cmdClearAll") && !click([&] { screen.clearAll(); })) return;
    if (!click([&] { screen.optionChosen(options_.statements); })) return;
    if (options_.firstStatement && s.isEnabled("statno1") &&
        !click([&] { screen.firstStatementChanged(*options_.firstStatement); }))
        return;
    if (options_.listing) {
        listing_ = listingText(screen);
        if (!options_.json) {
            std::fputs(terminalUtf8(listing_).constData(), stdout);
            std::fflush(stdout);
        }
    }
    if (!s.isEnabled("cmdProcess")) {
        processDisabled_ = true;
        return;
    }
    if (!click([&] { screen.process(); })) return;
    posting_ = screen.lastPosting();
    posted_ = posting_.posted;
}

ImportSummary HeadlessImport::summary(bool posted) {
    ImportSummary s;
    s.file = QFileInfo(options_.file).absoluteFilePath();
    s.source = options_.source == QifSource::MsMoney ? QStringLiteral("msmoney") : QStringLiteral("quicken");
    s.dryRun = options_.dryRun;
    s.outcome = trapped_ ? ImportSummary::Outcome::Unexpected
                : posted ? ImportSummary::Outcome::Posted
                         : ImportSummary::Outcome::Refused;
    s.refusal = refusal_;
    s.messages = dialogs_.shown();
    s.errors = wizard_.workspace().wkerrlog.rows();
    s.messageLog = wizard_.workspace().msglog.rows();
    if (options_.listing && options_.json) s.listing = listing_;
    s.previousImports = wizard_.session().importRecord().previousImports();
    s.importno = posting_.importno;
    if (trapped_) return s;
    s.written = TableCounts::of(wizard_.database()) - before_;
    if (options_.dryRun) {
        // The dry run's posting counted these rows instead of writing them.
        s.written->transactions += posting_.transactionsPosted;
        s.written->elements += posting_.elementsPosted;
        s.written->tags += posting_.tagsPosted;
    }
    const std::vector<BksRow>& bks = wizard_.accountRows();
    const int row = wizard_.selectedBksRow();
    if (row < 1 || row > static_cast<int>(bks.size()) || isPlaceholder(bks[row - 1])) return s;
    s.bankno = bks[row - 1].bankno;
    const std::optional<Bank> bank = wizard_.bookkeeping().bankByNo(*s.bankno);
    s.bank_desc =
        bank ? bank->bank_desc : wizard_.workspace().bankRow(bks[row - 1].qifBanksRow).bank_desc.trimmed();
    if (posted) s.statements = ShowQueries(wizard_.database()).statements(*s.bankno);
    return s;
}

// Where the error trap put its record, so that the last line never names a row that is not there.
QString HeadlessImport::whereLogged() {
    const std::optional<TrapRecord>& r = wizard_.errorTrap().lastRecord();
    if (!r) return QStringLiteral("nothing logged");
    switch (r->place) {
        case TrapRecord::Place::Errfile:
            return QStringLiteral("logged in errfile");
        case TrapRecord::Place::Errlog:
            return QStringLiteral("not logged in errfile: %1; logged in errlog of %2")
                .arg(oneLine(r->errfileFailure), host_.commonFolder());
        case TrapRecord::Place::StandardError:
            break;
    }
    return QStringLiteral("not logged in errfile: %1; nor in errlog of %2: %3; the row is on standard error")
        .arg(oneLine(r->errfileFailure), host_.commonFolder(), oneLine(r->errlogFailure));
}

// What would have been written is counted before the dry run is rolled back.
int HeadlessImport::finish(bool posted) {
    ImportSummary s = summary(posted);
    dryRun_.reset();
    if (!trapped_ && !options_.dryRun) click([this] { wizard_.close(); });
    if (!refusal_.isEmpty()) {
        for (const LogRow& row : s.errors)
            std::fprintf(stderr, "bs419 import: error %s\n", terminalUtf8(errorLine(row)).constData());
        std::fprintf(stderr, "bs419 import: %s\n", terminalUtf8(refusal_).constData());
    }
    if (trapped_)
        std::fprintf(stderr, "bs419 import: stopped by an unexpected error (%s)\n",
                     terminalUtf8(whereLogged()).constData());
    const QByteArray out = options_.json ? summaryJson(s) : terminalUtf8(summaryText(s));
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    std::fflush(stdout);
    if (trapped_) return ExitCode::Unexpected;
    return posted ? ExitCode::Done : ExitCode::Refused;
}

int HeadlessImport::run() {
    chooseSource();
    if (!loadWizard()) return finish(false);
    const auto step = [this](bool (HeadlessImport::*run)()) {
        shownBeforeStep_ = dialogs_.shown().size();
        return (this->*run)();
    };
    const bool posted = step(&HeadlessImport::getFile) && step(&HeadlessImport::beginWrites) &&
                        step(&HeadlessImport::categories) && step(&HeadlessImport::classes) &&
                        step(&HeadlessImport::accounts) && step(&HeadlessImport::dateFormat) &&
                        step(&HeadlessImport::targetAccount) && step(&HeadlessImport::transactions);
    return finish(posted);
}

}  // namespace

const QList<std::pair<QString, QifSource>>& sourceChoices() {
    static const QList<std::pair<QString, QifSource>> choices = {{"quicken", QifSource::Quicken},
                                                                 {"msmoney", QifSource::MsMoney}};
    return choices;
}

const QList<std::pair<QString, int>>& openingBalanceChoices() {
    static const QList<std::pair<QString, int>> choices = {
        {"keep", OpeningBalanceEditor::AsOpeningBalance},
        {"ignore", OpeningBalanceEditor::Ignore},
        {"transaction", OpeningBalanceEditor::AsTransaction}};
    return choices;
}

const QList<std::pair<QString, int>>& furtherOpeningBalanceChoices() {
    static const QList<std::pair<QString, int>> choices = {
        {"add", OpeningBalanceEditor::AddToFirst},
        {"ignore", OpeningBalanceEditor::Ignore},
        {"transaction", OpeningBalanceEditor::AsTransaction}};
    return choices;
}

const QList<std::pair<QString, int>>& statementChoices() {
    static const QList<std::pair<QString, int>> choices = {{"single", 1}, {"monthly", 2}};
    return choices;
}

const QList<std::pair<QString, DateBox>>& dateFormatChoices() {
    static const QList<std::pair<QString, DateBox>> choices = {{"dd/mm/yy", DateBox::chkddmmyy},
                                                               {"mm/dd/yy", DateBox::chkmmddyy},
                                                               {"ccyy/mm/dd", DateBox::chkyymmdd}};
    return choices;
}

QString dateFormatName(DateBox box) {
    for (const auto& [name, b] : dateFormatChoices())
        if (b == box) return name;
    return {};
}

int runImportCommand(Host& host, const ImportOptions& options) { return HeadlessImport(host, options).run(); }
