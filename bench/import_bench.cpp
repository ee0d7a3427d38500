// import_bench: the whole headless import of one Quicken file, timed phase by phase, with the
// process's peak memory after each phase.
//   import_bench --transactions 100000               # generates the file into a temporary home
//   import_bench --file big.qif --home /tmp/h --option 2
//   import_bench --file big.qif --dry-run           # as bs419 import --dry-run: undone at the end
// A home folder given with --home keeps the database the import wrote (tallivar.db), for a look
// at the rows. Lines beginning "result " are for scripts/bench, which sets sqlite_floor the
// row counts they report.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

#include "bench_output.h"
#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "footprint.h"
#include "import/history/import_undo.h"
#include "import/import_run.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/steps.h"
#include "qif_generator.h"
#include "services/screen_services.h"

namespace {

struct Phase {
    QString name;
    double ms = 0;
    long peakKib = 0;      // process peak once the phase ended
    long residentKib = 0;  // resident size once the phase ended; -1: not read (the parse's)
    // Peaks within the phase, scratch pages counted wherever they are; -1: measured with the
    // next phase (the parse's, with the review opening).
    FootprintSampler::Peaks memory{-1, -1, -1};
};

// Plays the person: takes the one file, answers Yes to every question, and on the review
// screen times the listing and the posting with the chosen statement option.
class BenchDialogs : public Dialogs, public Navigator {
public:
    QString file;
    int option = 2;
    std::function<void()> progressed;    // the parse reports its progress; its last call ends the parse
    std::function<void()> reviewOpened;  // the review screen has opened
    std::function<void(const QString& name, const std::function<void()>& work)> timed;
    std::vector<Message> shown;
    std::vector<Message> asked;
    qint64 progressCalls = 0;
    bool reviewed = false;
    PostingResult posting;
    long importPeakKib = 0;
    long importFootprintKib = 0;
    FootprintSampler* sampler = nullptr;

    void message(const Message& m) override { shown.push_back(m); }
    bool ask(const Message& m) override {
        asked.push_back(m);
        return true;
    }
    std::optional<QString> chooseFile(const QString&, const QString&) override { return file; }
    void browse(const BrowseTable&) override {}
    void wait(const QString&, int) override {}
    void progress(const QString&, qint64, qint64) override {
        ++progressCalls;
        if (progressed) progressed();
    }
    std::optional<QString> chooseFolder(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool print(const QString&, const QString&) override { return false; }
    bool openLink(const QUrl&) override { return false; }
    void open(ScreenModel& model) override {
        auto& screen = static_cast<ReviewScreen&>(model);
        reviewed = true;
        reviewOpened();
        screen.optionChosen(option);
        timed(QStringLiteral("posting"), [&] { screen.process(); });
        posting = screen.lastPosting();
        // A rebuild (as Clear All makes one) is no part of the import: it comes last, once the
        // import's peak is known.
        importPeakKib = peakRssKib();
        importFootprintKib = sampler->peakFootprintKib();
        timed(QStringLiteral("listing"), [&] { screen.buildListing(); });
        if (!screen.isClosed()) screen.close();
    }
};

struct Options {
    GeneratorOptions generator;
    QString file;  // an existing file; empty: generate one
    QString home;  // the program folder; empty: a temporary one
    int option = 2;
    bool dryRun = false;
};

std::optional<Options> readOptions(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the whole headless import of one QIF file."));
    parser.addHelpOption();
    parser.addOptions({
        {"transactions", "Transactions to generate (default 100000).", "N", "100000"},
        {"seed", "Generator seed (default 1).", "S", "1"},
        {"file", "Import this QIF file instead of generating one.", "FILE"},
        {"home", "Program folder to import into (must not hold a database); kept afterwards.", "DIR"},
        {"option", "Statement option on the review screen: 1 one statement, 2 monthly (default 2).", "N",
         "2"},
        {"dry-run", "Import as bs419 import --dry-run does: every write undone at the end."},
    });
    parser.process(app);
    Options o;
    bool ok = false;
    o.generator.transactions = parser.value("transactions").remove(u'_').toInt(&ok);
    if (!ok || o.generator.transactions < 1) {
        err() << "import_bench: --transactions needs a whole number of 1 or more\n";
        return std::nullopt;
    }
    o.generator.seed = parser.value("seed").toULongLong(&ok);
    if (!ok) {
        err() << "import_bench: --seed needs a whole number\n";
        return std::nullopt;
    }
    o.option = parser.value("option").toInt(&ok);
    if (!ok || (o.option != 1 && o.option != 2)) {
        err() << "import_bench: --option must be 1 or 2\n";
        return std::nullopt;
    }
    o.dryRun = parser.isSet("dry-run");
    o.file = parser.value("file");
    o.home = parser.value("home");
    return o;
}

// Runs the steps as the buttons of the main screen run them, for a Quicken file that lists
// categories, classes and accounts; the review screen is played by the dialogs.
class BenchImport {
public:
    BenchImport(Host& host, BenchDialogs& dialogs, bool dryRun)
        : host_(host), dialogs_(dialogs), dryRun_(dryRun) {
        dialogs_.timed = [this](const QString& name, const std::function<void()>& work) { time(name, work); };
        dialogs_.progressed = [this] {
            if (!inTransactionStep_) return;
            // Only the clock and getrusage here: reading /proc at every report would be timed
            // as parse, so the parse's resident size is not shown.
            parseEndNs_ = stepStart_.nsecsElapsed();
            parsePeakKib_ = peakRssKib();
        };
        dialogs_.reviewOpened = [this] { endTransactionStep(); };
    }

    void run() {
        dialogs_.sampler = &sampler_;
        session_ = std::make_unique<ImportRun>(host_, dialogs_);
        wizard_ = std::make_unique<ImportWizard>(*session_, services_, dialogs_);
        time(QStringLiteral("open"), [&] {
            wizard_->load();
            wizard_->open();
        });
        time(QStringLiteral("intake"), [&] {
            wizard_->getFile();
            if (dryRun_) beginDryRun();
        });
        time(QStringLiteral("scans"), [&] {
            runCategoriesStep(*wizard_);
            importCategories(*wizard_);
            runClassesStep(*wizard_);
            importClasses(*wizard_);
            runAccountsStep(*wizard_);
            importAccounts(*wizard_);
            accountPicked(*wizard_, wizard_->selectedBksRow());
        });
        inTransactionStep_ = true;
        stepStart_.start();
        runTransactionsStep(*wizard_);
        if (inTransactionStep_) endTransactionStep();
        // Taking the posted import back, its safety copy included: no part of the import.
        if (!dryRun_ && dialogs_.posting.importno > 0)
            time(QStringLiteral("undo"), [&] {
                undone_ = undoImport(session_->database(), session_->holds(), dialogs_.posting.importno, 1,
                                     host_.programFolder)
                              .undone;
            });
    }
    bool undone() const { return undone_; }

    const std::vector<Phase>& phases() const { return phases_; }
    ImportWizard& wizard() { return *wizard_; }

    // Undoes every write, as the end of a dry run does, before the wizard closes the database.
    void endDryRun() { dryRunWrites_.reset(); }

private:
    // As bs419 import --dry-run: one transaction around every write, and posting counts rows.
    void beginDryRun() {
        wizard_->run().dryRun = true;
        dryRunWrites_.emplace(wizard_->database());
    }

    void time(const QString& name, const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        endPhase(name, timer);
    }
    void endPhase(const QString& name, const QElapsedTimer& timer) {
        phases_.push_back(
            {name, timer.nsecsElapsed() / 1e6, peakRssKib(), currentRssKib(), sampler_.endPhase()});
    }
    // The step parses, then opens the review screen (which builds the listing once): the
    // parse ends with its last progress report, the opening with the hand-over.
    void endTransactionStep() {
        inTransactionStep_ = false;
        const qint64 now = stepStart_.nsecsElapsed();
        const long peak = peakRssKib(), resident = currentRssKib();
        if (parseEndNs_ == 0) {
            phases_.push_back({QStringLiteral("parse"), now / 1e6, peak, resident, sampler_.endPhase()});
            return;
        }
        phases_.push_back({QStringLiteral("parse"), parseEndNs_ / 1e6, parsePeakKib_, -1});
        phases_.push_back(
            {QStringLiteral("review"), (now - parseEndNs_) / 1e6, peak, resident, sampler_.endPhase()});
    }

    Host& host_;
    BenchDialogs& dialogs_;
    bool dryRun_;
    std::unique_ptr<ImportRun> session_;
    ScreenServices services_{host_, dialogs_};
    std::unique_ptr<ImportWizard> wizard_;
    std::optional<Transaction> dryRunWrites_;  // declared after the wizard: undone before it closes
    std::vector<Phase> phases_;
    FootprintSampler sampler_;
    QElapsedTimer stepStart_;
    bool inTransactionStep_ = false;
    qint64 parseEndNs_ = 0;
    bool undone_ = false;
    long parsePeakKib_ = 0;
};

// Opening the database is the host's start, not the import; the listing is also built inside
// the review opening, so its own timing would count it twice.
bool countsInTotal(const QString& phase) {
    return phase != QLatin1String("open") && phase != QLatin1String("listing") &&
           phase != QLatin1String("undo");
}

QString firstLine(const QString& text) { return text.section(u'\n', 0, 0); }

void listMessages(const QString& kind, const std::vector<Message>& messages) {
    constexpr std::size_t shownAtMost = 25;
    out() << kind << ": " << messages.size() << "\n";
    for (std::size_t i = 0; i < messages.size() && i < shownAtMost; ++i)
        out() << "  [" << messages[i].title << "] " << firstLine(messages[i].text) << "\n";
    if (messages.size() > shownAtMost) out() << "  ...\n";
}

void listLog(const QString& name, const Log& log) {
    constexpr int shownAtMost = 25;
    out() << name << " rows: " << log.size() << "\n";
    for (int i = 0; i < log.size() && i < shownAtMost; ++i)
        out() << "  " << log[i].code << " | " << log[i].date << " | " << log[i].detail << " | "
              << log[i].detail2 << "\n";
    if (log.size() > shownAtMost) out() << "  ...\n";
}

// The import counts as clean when it posted and left nothing in the error log.
bool report(BenchImport& run, const BenchDialogs& dialogs, qint64 fileBytes) {
    ImportWizard& w = run.wizard();
    const StagingWorkspace& ws = w.workspace();
    const PostingResult& posted = dialogs.posting;
    out() << "\nfile: " << fileBytes << " bytes (" << QString::number(fileBytes / 1048576.0, 'f', 1)
          << " MiB)\n";
    out() << "staged: NewTrans " << ws.staged.transactionCount() << ", newElts " << ws.staged.elementCount()
          << ", newTags " << ws.staged.tagCount() << "\n";
    out() << "posted: " << (posted.posted ? "yes" : "NO") << ", trans " << posted.transactionsPosted
          << ", expelts " << posted.elementsPosted << ", tags " << posted.tagsPosted << "\n";
    out() << "database rows: trans " << w.database().rawCount("trans") << ", expelts "
          << w.database().rawCount("expelts") << ", tags " << w.database().rawCount("tags") << ", bankstat "
          << w.database().rawCount("bankstat") << "\n";
    out() << "progress calls: " << dialogs.progressCalls << "\n";
    listMessages(QStringLiteral("messages"), dialogs.shown);
    listMessages(QStringLiteral("questions (all answered Yes)"), dialogs.asked);
    listLog(QStringLiteral("wkerrlog"), ws.wkerrlog);
    listLog(QStringLiteral("msglog"), ws.msglog);

    out() << "\n"
          << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                 .arg("phase", -8)
                 .arg("ms", 10)
                 .arg("peak MiB", 9)
                 .arg("RSS MiB", 8)
                 .arg("footprint", 10)
                 .arg("scratch", 8)
                 .arg("anon MiB", 9);
    double totalMs = 0;
    const auto mib = [](long kib) {
        return kib < 0 ? QStringLiteral("-") : QString::number(kib / 1024.0, 'f', 1);
    };
    for (const Phase& p : run.phases()) {
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                     .arg(p.name, -8)
                     .arg(p.ms, 10, 'f', 1)
                     .arg(p.peakKib / 1024.0, 9, 'f', 1)
                     .arg(mib(p.residentKib), 8)
                     .arg(mib(p.memory.footprintKib), 10)
                     .arg(mib(p.memory.scratchCachedKib), 8)
                     .arg(mib(p.memory.anonymousKib), 9);
        if (countsInTotal(p.name)) totalMs += p.ms;
    }
    out() << "total    " << QString::number(totalMs, 'f', 1).rightJustified(10) << " "
          << QString::number(dialogs.importPeakKib / 1024.0, 'f', 1).rightJustified(9)
          << "  (intake, scans, parse, review opening with its listing, posting; opening the database\n"
             "                     and the listing rebuilt after posting are not counted)\n"
          << "footprint peak of the import: " << mib(dialogs.importFootprintKib)
          << " MiB (RSS with the scratch files' pages in memory counted, mapped or not;\n"
             "  the parse's peaks are in the review's row; scratch and anon are each phase's peaks)\n\n";

    for (const Phase& p : run.phases()) {
        out() << "result " << p.name << "_ms " << p.ms << "\nresult " << p.name << "_peak_kib " << p.peakKib
              << "\n";
        if (p.memory.footprintKib >= 0)
            out() << "result " << p.name << "_footprint_kib " << p.memory.footprintKib << "\nresult "
                  << p.name << "_anon_kib " << p.memory.anonymousKib << "\nresult " << p.name
                  << "_scratch_kib " << p.memory.scratchCachedKib << "\n";
    }
    const long importPeak = dialogs.importPeakKib > 0 ? dialogs.importPeakKib : peakRssKib();
    const std::pair<const char*, qint64> figures[] = {
        {"peak_kib", importPeak},           {"footprint_kib", dialogs.importFootprintKib},
        {"file_bytes", fileBytes},          {"trans", posted.transactionsPosted},
        {"expelts", posted.elementsPosted}, {"tags", posted.tagsPosted},
        {"wkerrlog", ws.wkerrlog.size()},   {"posted", posted.posted ? 1 : 0},
        {"undone", run.undone() ? 1 : 0},
    };
    out() << "result total_ms " << totalMs << "\n";
    for (const auto& [name, value] : figures) out() << "result " << name << " " << value << "\n";
    return posted.posted && ws.wkerrlog.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = readOptions(app);
    if (!options) return 2;

    QTemporaryDir scratch;
    const QString home = options->home.isEmpty() ? scratch.path() : QDir(options->home).absolutePath();
    if (!QDir().mkpath(home) || QFileInfo::exists(QDir(home).filePath(Database::FileName))) {
        err() << "import_bench: " << home << " must be a folder without a " << Database::FileName << "\n";
        return 2;
    }
    QString file = options->file;
    if (file.isEmpty()) {
        file = QDir(scratch.path()).filePath(QStringLiteral("bench.qif"));
        const WriteResult written = writeQuickenFile(options->generator, file);
        if (!written.ok) {
            err() << "import_bench: " << written.error << "\n";
            return 1;
        }
    }
    const qint64 fileBytes = QFileInfo(file).size();

    Host host = Host::load(home);
    host.puQIFfiletype = 1;
    BenchDialogs dialogs;
    dialogs.file = QFileInfo(file).absoluteFilePath();
    dialogs.option = options->option;
    BenchImport run(host, dialogs, options->dryRun);
    try {
        run.run();
    } catch (const TallivarError& e) {
        err() << "import_bench: the import failed: error " << e.number() << ": " << e.message() << " ("
              << e.statement() << ")\n";
        return 1;
    }
    const bool clean = report(run, dialogs, fileBytes);
    run.endDryRun();
    if (!clean) err() << "import_bench: the import did not post cleanly (see the logs above)\n";
    return clean ? 0 : 1;
}
