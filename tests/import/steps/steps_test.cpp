// The steps of a run called on a run built from a fixture, without a screen: what each one
// hands back (result, messages in order, counts) and what it leaves in the run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/lock_holder.h"
#include "data/rows.h"
#include "data/tallivar_error.h"
#include "import/reference/account_list.h"
#include "import/reference/builtin_categories.h"
#include "import/steps/append_check.h"
#include "import/steps/message_capture.h"
#include "import/steps/stage_transactions.h"
#include "import/steps/zap_all.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString SelectAFile = QStringLiteral("Select a file");
const QString WrongFormat = QStringLiteral(
    "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported");
const QString OneBankSection =
    QStringLiteral("!Type:Bank\nD01/31/05\nT-5.00\nPShop\n^\nD02/01/05\nT7.50\n^\n");

std::vector<QString> textsOf(const StepOutcome& outcome) {
    std::vector<QString> texts;
    for (const Message& m : outcome.messages) texts.push_back(m.text);
    return texts;
}

struct StepsTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run = openRun(home.host, dialogs);

    QString write(const QByteArray& content, const char* name = "file.qif") {
        QFile f(home.path(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        return f.fileName();
    }
    // The account Checking in banks with its one statement, as a row of bks.
    BksRow checking() {
        Bank b;
        b.bankno = 7;
        b.bank_desc = QStringLiteral("Checking");
        b.laststatno = 1;
        b.active = true;
        const qint64 recno = run->bookkeeping().add(b);
        run->bookkeeping().add(BankStat{0, 7, 1, Money{}, false, QDate(), QString()});
        return {QStringLiteral("Checking"), 1, 7, QString::fromLatin1(ExistingYes), recno};
    }
};

}  // namespace

// --- loading the run --------------------------------------------------------------------------

TEST(LoadingTheRun, CategoryTablesHeldByAnotherCopyEndTheProgramUntouched) {
    TempHome home;
    RecordingDialogs dialogs;
    Database::open(home.path());  // the database exists
    TableHolds other(home.path());
    other.hold("catstru", HoldMode::Exclusive);
    ImportRun session(home.host, dialogs);
    bool quit = false;
    QObject::connect(&session, &ImportRun::quitRequested, [&] { quit = true; });
    try {
        session.load();
        FAIL() << "load must be refused";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), 1705);
        session.reportLoadFailure(e);
    }
    EXPECT_TRUE(quit);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().icon, Icon::Exclamation);
    EXPECT_EQ(dialogs.last().text,
              "Operation cancelled - Files are in use\n\nPossible reasons:\n"
              "Another Tallivar session is running and is using the files\n\n"
              "File is in use by another: catstru (the table catstru is in use by " +
                  LockHolder::self().describe() + ")");
    EXPECT_EQ(Database::open(home.path())->rawCount("errfile"), 0);
}

// --- opening a file ------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    int rights;
    std::optional<QByteArray> content;  // none: the person chose no file
    StepResult result;
    QString message;
    bool taken;
    bool isQif;
};

const OpenCase OpenCases[] = {
    {"NotAdministrator", 3, QByteArray("!Type:Bank\n"), StepResult::Refused,
     "Access denied\n\nLog in as System Administrator to use this program", false, false},
    {"NoFileChosen", 1, std::nullopt, StepResult::Refused, SelectAFile, false, false},
    {"EmptyFile", 1, QByteArray(""), StepResult::Refused, "Empty file\nNo Transactions can be imported", true,
     false},
    {"NoHeaderFirst", 1, QByteArray("D01/31/05\n^\n"), StepResult::Refused, WrongFormat, true, false},
    {"NulByte", 1, QByteArray("!Type:Bank\nD01/31/05\0\n^\n", 23), StepResult::Refused, WrongFormat, true,
     false},
    {"UnknownHeader", 1, QByteArray("!Type:Oddity\n^\n"), StepResult::Done,
     "Unable to process this file\n\nUnrecognised Header type: !TYPE:ODDITY\n\nPlease report this message to "
     "support@tallivar.example",
     true, true},
};

class OpenQifFile : public StepsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenQifFile, RefusesOrTakesTheFileWithItsMessage) {
    const OpenCase& c = GetParam();
    home.host.dbUsercd = c.rights;
    const std::optional<QString> path = c.content ? std::optional(write(*c.content)) : std::nullopt;
    bool asked = false;
    const OpenedFile opened = openQifFile(*run, [&] {
        asked = true;
        return path;
    });

    EXPECT_EQ(opened.result, c.result);
    EXPECT_EQ(textsOf(opened), std::vector<QString>{c.message});
    EXPECT_EQ(asked, c.rights == 1);
    EXPECT_EQ(opened.file.has_value(), c.taken);
    EXPECT_EQ(opened.isQifFile, c.isQif);
    EXPECT_FALSE(opened.allRecognised);
    EXPECT_EQ(run->qifdata() != nullptr, c.taken);
    EXPECT_TRUE(dialogs.messages.empty());  // the caller shows them
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenQifFile, ::testing::ValuesIn(OpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepsTest, AFileTakenIsCountedAndOneThatCannotBeReadChangesNothingOfTheRun) {
    const QString first = write(OneBankSection.toUtf8());
    const OpenedFile opened = takeQifFile(*run, first);
    ASSERT_TRUE(opened.done());
    EXPECT_TRUE(opened.messages.empty());
    EXPECT_TRUE(opened.allRecognised);
    EXPECT_EQ(run->props().census.transactionSections(), 1);
    EXPECT_EQ(run->run().fname, first);

    const OpenedFile missing = takeQifFile(*run, home.path("gone.qif"));
    EXPECT_EQ(missing.result, StepResult::Failed);
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_TRUE(missing.messages[0].text.startsWith("Unable to read this file\n\n"));
    EXPECT_FALSE(missing.file);
    EXPECT_EQ(run->run().fname, first);
    ASSERT_NE(run->qifdata(), nullptr);
    EXPECT_EQ(run->qifdata()->text(1), "!Type:Bank");
}

// Refused before a byte is read, as an unreadable file is: the file in use stays.
TEST_F(StepsTest, OnlyARegularFileWithinTheHostLimitIsRead) {
    const QByteArray content = OneBankSection.toUtf8();
    home.host.maxQifBytes = content.size();
    const QString good = write(content);
    ASSERT_TRUE(takeQifFile(*run, good).done());
    const QString fifo = home.path("pipe.qif");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = write(content + "\n", "big.qif");
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {fifo, fifo + " is a pipe (FIFO), not a file"},
        {"/dev/zero", "/dev/zero is a device, not a file"},
        {home.path(), home.path() + " is a folder, not a file"},
        {big,
         QStringLiteral("The file %1 is %2 bytes, more than the limit of %3 bytes (host value maxQifBytes)")
             .arg(big)
             .arg(content.size() + 1)
             .arg(content.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const OpenedFile opened = takeQifFile(*run, c.path);
        EXPECT_EQ(opened.result, StepResult::Failed);
        ASSERT_EQ(opened.messages.size(), 1u);
        EXPECT_EQ(opened.messages[0].title, "Warning");
        EXPECT_EQ(opened.messages[0].text, "Unable to read this file\n\n" + c.error);
        EXPECT_EQ(run->run().fname, good);
        ASSERT_NE(run->qifdata(), nullptr);
        EXPECT_EQ(run->qifdata()->text(1), "!Type:Bank");
    }
}

TEST_F(StepsTest, TheHeadersOfTheFileAreCounted) {
    const OpenedFile opened =
        takeQifFile(*run, write("!Type:Cat\nNFood\nE\n^\n!Type:Bank\nD01/31/2005\nT-5.00\nPShop\n^\n"));
    ASSERT_TRUE(opened.done());
    EXPECT_EQ(run->props().census.BankHeaders, 1);
    EXPECT_EQ(run->props().census.transactionSections(), 1);
}

// --- staging the transactions ----------------------------------------------------------------

struct StagingRefusal {
    const char* name;
    StagingRequest request;
    bool accountChosen;
    QString message;
};

const StagingRefusal StagingRefusals[] = {
    {"ImportsPending",
     {.importsPending = true, .mmddyy = true},
     true,
     "Click Import button(s) in step 2, 3 and 4 before beginning Transactions"},
    {"TwoDateBoxes",
     {.ddmmyy = true, .mmddyy = true},
     true,
     "ERROR: Two or more date format checkboxes are checked\n\nSelect ONE date format and try again"},
    {"NoDateBox",
     {},
     true,
     "ERROR: Date format has not been checked\n\nSelect ONE date format and try again\n\nTip:\n"
     "Click the Browse QIF button and view the dates in the transactions to be imported"},
    {"NoAccountChosen",
     {.mmddyy = true},
     false,
     "Select a Bank Account for the transactions in the QIF file"},
};

class StagingRefused : public StepsTest, public ::testing::WithParamInterface<StagingRefusal> {};

TEST_P(StagingRefused, BeforeAnythingIsStaged) {
    const StagingRefusal& c = GetParam();
    takeQifFile(*run, write(OneBankSection.toUtf8()));
    StagingRequest request = c.request;
    if (c.accountChosen) request.account = checking();
    const TransactionsStaged staged = stageTransactions(*run, request);

    EXPECT_EQ(staged.result, StepResult::Refused);
    EXPECT_EQ(textsOf(staged), std::vector<QString>{c.message});
    EXPECT_TRUE(run->workspace().staged.empty());
    EXPECT_FALSE(staged.offerBypass);
}

INSTANTIATE_TEST_SUITE_P(Cases, StagingRefused, ::testing::ValuesIn(StagingRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepsTest, StagingAReadyAccountCountsWhatWasStaged) {
    takeQifFile(*run, write(OneBankSection.toUtf8()));
    writetransfer(*run);
    const TransactionsStaged staged = stageTransactions(*run, {.mmddyy = true, .account = checking()});

    EXPECT_EQ(staged.result, StepResult::Done)
        << (staged.messages.empty() ? "" : staged.messages[0].text.toStdString());
    EXPECT_EQ(staged.transactions, 2);
    EXPECT_EQ(staged.transactions, run->workspace().staged.transactionCount());
    EXPECT_EQ(staged.errorRowsLogged, 0);
    EXPECT_FALSE(staged.showErrors);
    EXPECT_FALSE(staged.fatalErr);
    EXPECT_EQ(run->run().bankno, 7);
}

TEST_F(StepsTest, AFatalParseErrorStopsTheStepThoughTransactionsWereStaged) {
    takeQifFile(*run, QDir(FIXTURES_DIR).filePath("trans_long_class.qif"));
    writetransfer(*run);
    const TransactionsStaged staged = stageTransactions(*run, {.ddmmyy = true, .account = checking()});

    EXPECT_EQ(staged.result, StepResult::Failed);
    EXPECT_TRUE(staged.fatalErr);
    EXPECT_TRUE(staged.showErrors);
    ASSERT_EQ(staged.messages.size(), 1u);
    EXPECT_TRUE(staged.messages[0].text.startsWith("Cannot process this file. Do not attempt to Import"));
    EXPECT_FALSE(run->workspace().staged.empty());
    EXPECT_EQ(staged.transactions, 0);  // nothing is offered for review
}

TEST_F(StepsTest, AnAccountHoldingTransactionsOffersTheBypass) {
    takeQifFile(*run, write(OneBankSection.toUtf8()));
    const BksRow row = checking();
    Trans t;
    t.bankno = 7;
    t.statno = 1;
    t.transno = 1;
    run->bookkeeping().add(t);
    const TransactionsStaged staged = stageTransactions(*run, {.mmddyy = true, .account = row});

    EXPECT_EQ(staged.result, StepResult::Refused);
    EXPECT_TRUE(staged.offerBypass);
    EXPECT_FALSE(staged.messages.empty());
    EXPECT_TRUE(dialogs.messages.empty());  // the engine's own warning is in the outcome
}

// --- ZAP and Bypass Warnings -----------------------------------------------------------------

TEST_F(StepsTest, ZapIsForTheAdministratorAndAsksBeforeEmptying) {
    int asked = 0;
    home.host.dbUsercd = 3;
    ZapOutcome zap = zapAll(*run, [&](const Message&) { return ++asked, true; });
    EXPECT_EQ(zap.result, StepResult::Refused);
    EXPECT_EQ(asked, 0);

    home.host.dbUsercd = 1;
    QString warned;
    zap = zapAll(*run, [&](const Message& warning) {
        warned = warning.text;
        return false;
    });
    EXPECT_EQ(zap.result, StepResult::Refused);
    EXPECT_TRUE(warned.startsWith("WARNING:\n\nThis will delete ALL details from your database"));
    EXPECT_EQ(textsOf(zap), std::vector<QString>{"ZAP has been cancelled"});
    EXPECT_FALSE(zap.zap.zapped);
}

TEST_F(StepsTest, ZapDoneStartsTheRunAgainWithItsSafetyCopyNamed) {
    takeQifFile(*run, write(OneBankSection.toUtf8()));
    run->props().UNCODcatno = 41;
    const ZapOutcome zap = zapAll(*run, [](const Message&) { return true; });

    ASSERT_TRUE(zap.done());
    EXPECT_TRUE(zap.zap.zapped);
    EXPECT_EQ(textsOf(zap),
              std::vector<QString>{"Files have been zapped\nThe data as it was before is kept in " +
                                   zap.zap.safetyCopy});
    EXPECT_TRUE(QFile::exists(zap.zap.safetyCopy));
    EXPECT_EQ(run->run().fname, RunValues::initchar);
    EXPECT_EQ(run->props().UNCODcatno, 0);
    EXPECT_EQ(home.host.pu419S01A, 1);
}

TEST_F(StepsTest, AppendingIsForTheAdministratorOnceConfirmed) {
    home.host.dbUsercd = 3;
    StepOutcome check = checkAppend(*run, [] { return true; });
    EXPECT_EQ(textsOf(check),
              std::vector<QString>{"Access denied\n\nLog in as System Administrator to allow Override"});

    home.host.dbUsercd = 1;
    check = checkAppend(*run, [] { return false; });
    EXPECT_EQ(check.result, StepResult::Refused);
    EXPECT_EQ(textsOf(check), std::vector<QString>{"Action has been cancelled"});
    EXPECT_TRUE(checkAppend(*run, [] { return true; }).done());
}

// --- messages kept by a step -----------------------------------------------------------------

TEST_F(StepsTest, MessagesKeptByAStepAreShownWhenItEndsByAnException) {
    std::vector<Message> kept;
    {
        MessageCapture capture(*run, kept);
        run->dialogs().message(warning(QStringLiteral("kept")));
    }
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(&run->dialogs(), &dialogs);

    kept.clear();
    EXPECT_THROW(
        {
            MessageCapture capture(*run, kept);
            run->dialogs().message(warning(QStringLiteral("said before the failure")));
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "said before the failure");
    EXPECT_EQ(&run->dialogs(), &dialogs);
}
