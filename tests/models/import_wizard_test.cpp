#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/syspaths.h"
#include "models/import_wizard.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

struct WizardFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void start() { wizard = openWizard(home.host, dialogs); }
    QString writeFile(const QString& name, const QByteArray& content) {
        QFile f(home.path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }
    void getFile(const QString& path) {
        dialogs.files.push_back(path);
        wizard->getFile();
    }
    ScreenState& state() { return wizard->state(); }
};

const QStringList StepOne = {"lblformheadFR", "cmdGetFile",   "fname",         "lblformhead6",
                             "lblDataSource", "Label5",       "ProgressNotes", "lblformhead1",
                             "lblformhead2",  "lblformhead3", "lblformhead4",  "lblformhead5",
                             "cmdZAP",        "QUIT",         "chkBalloons",   "UGlink"};

const QByteArray CleanFile = "!Type:Cat\nNFood\nE\n^\n!Type:Bank\nD01/31/2005\nT-5.00\nPShop\n^\n";

}  // namespace

TEST_F(WizardFixture, OpensWithOnlyStepOneAndThePendingAccountRow) {
    start();
    EXPECT_EQ(wizard->caption(), "Import Quicken Data - BS419S01   Prog.Version:-  61");
    EXPECT_EQ(state().visibleNames(), StepOne);
    ASSERT_EQ(wizard->accountRows().size(), 1u);
    EXPECT_EQ(wizard->accountRows()[0].text, "Pending Analysis");
    EXPECT_EQ(wizard->accountRows()[0].bankno, 9999999);
    EXPECT_EQ(wizard->run().fname, "xxxxxxxxxxxxxx");
    EXPECT_EQ(wizard->run().zstatno, 999997);
    EXPECT_FALSE(state().isEnabled("fname"));
    EXPECT_EQ(state().value("LookupNo"), 1);
    EXPECT_EQ(fieldsize1, 32);
    EXPECT_EQ(fieldsize2, 40);
    EXPECT_EQ(wizard->ProgVersion, "61");
    EXPECT_EQ(home.host.progname, "BS419");
    EXPECT_FALSE(wizard->errorTrapInForce());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WizardFixture, DataSourceLabelNamesTheCoreFolderOrThePath) {
    start();
    EXPECT_EQ(state().text("lblDataSource"), "Data Source: Core data folder");
    wizard.reset();
    const QString other = home.path("books");
    QDir().mkpath(other);
    home.host.fipath = other;
    start();
    EXPECT_EQ(state().text("lblDataSource"), "Data Source: " + other);
}

TEST_F(WizardFixture, SourceOptionStartsFromThePreviousChoice) {
    home.host.puQIFfiletype = 2;
    start();
    EXPECT_EQ(wizard->source(), QifSource::MsMoney);
}

TEST_F(WizardFixture, GetFileRefusesUsersWhoAreNotAdministrators) {
    home.host.dbUsercd = 2;
    start();
    wizard->props().AddMoreData = true;
    wizard->getFile();
    EXPECT_FALSE(wizard->props().AddMoreData);
    EXPECT_TRUE(dialogs.fileDialogFolders.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
    EXPECT_EQ(dialogs.last().text, "Access denied\n\nLog in as System Administrator to use this program");
}

// A cancelled dialog before any file asks for one; after a file was taken it is a slip that
// changes nothing: the file, its staged rows and the steps shown stay.
TEST_F(WizardFixture, CancelledDialogAsksForAFileAndKeepsAnEarlierOne) {
    start();
    wizard->getFile();  // cancelled, no file yet
    EXPECT_EQ(state().text("fname"), "None");
    EXPECT_EQ(wizard->run().fname, "xxxxxxxxxxxxxx");
    EXPECT_EQ(dialogs.texts(), QStringList{"Select a file"});
    EXPECT_EQ(state().visibleNames(), StepOne);

    const QString first = writeFile("first.qif", CleanFile);
    getFile(first);
    const QStringList shown = state().visibleNames();
    const QString shownName = state().text("fname");
    dialogs.clear();
    wizard->getFile();  // cancelled
    EXPECT_EQ(state().text("fname"), shownName);
    EXPECT_EQ(wizard->run().fname, first);
    EXPECT_EQ(state().visibleNames(), shown);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(WizardFixture, RememberedFolderOpensTheDialogWithThePatternAndArmsTheTrap) {
    start();
    const QString path = writeFile("books.qif", CleanFile);
    getFile(path);  // no remembered folder yet: the plain dialog
    EXPECT_EQ(dialogs.fileDialogFolders.last(), "");
    EXPECT_EQ(dialogs.fileDialogPatterns.last(), "");
    EXPECT_FALSE(wizard->errorTrapInForce());
    EXPECT_EQ(Syspaths(home.path()).userpath1(), home.path() + "/");

    getFile(path);
    EXPECT_EQ(dialogs.fileDialogFolders.last(), home.path() + "/");
    EXPECT_EQ(dialogs.fileDialogPatterns.last(), "*.QIF");
    EXPECT_TRUE(wizard->errorTrapInForce());

    Syspaths(home.path()).setUserpath1(home.path("vanished/"));
    getFile(path);
    EXPECT_EQ(dialogs.fileDialogFolders.last(), "");
}

TEST_F(WizardFixture, CleanFileShowsItsHeadersTheViewerAndTheNextStep) {
    start();
    const QString path = writeFile("clean.qif", CleanFile);
    getFile(path);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(state().text("fname"), path);
    EXPECT_EQ(wizard->run().fname, path);
    EXPECT_EQ(state().text("ProgressNotes"), "\nCAT Header\nBANK Header");
    for (const char* name : {"cmdViewQIF", "lookuptxt", "LookupNo", "cmdCAT", "OG1"})
        EXPECT_TRUE(state().isVisible(name)) << name;
    EXPECT_FALSE(state().isVisible("cmdCLS"));

    wizard->setLookupText("shop");
    wizard->viewQif();
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    EXPECT_EQ(dialogs.browsed[0].cell(dialogs.browsed[0].currentRow, 1), "PShop");
}

TEST_F(WizardFixture, RefusedFilesGetTheirMessagesAndKeepTheStepsHidden) {
    start();
    const struct {
        const char* name;
        QByteArray content;
        QString message;
    } cases[] = {
        {"blank.qif", "\n   \n\t\n", "Empty file\nNo Transactions can be imported"},
        {"csv.qif", "Date,Amount\n1/1/05,5\n",
         "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported"},
        {"binary.qif", QByteArray("!Type:Bank\n\0\0\x7f", 14),
         "Wrong file format. This is NOT a QIF file. Try another button\nNo Transactions were imported"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        getFile(writeFile(c.name, c.content));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(dialogs.last().title, "Warning");
        EXPECT_EQ(state().visibleNames(), StepOne) << c.name;
        EXPECT_EQ(Syspaths(home.path()).userpath1(), home.path() + "/");
    }
}

TEST_F(WizardFixture, UnrecognisedHeaderBlocksTheNextStepButKeepsTheViewer) {
    start();
    getFile(writeFile("invest.qif", "!Type:Bank\n^\n!Type:Invest\n^\n!Type:Prices\n"));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Unable to process this file\n\nUnrecognised Header type: !TYPE:INVEST\n\n"
              "Please report this message to support@tallivar.example");
    EXPECT_EQ(dialogs.messages[1].text.section('\n', 2, 2), "Unrecognised Header type: !TYPE:PRICES");
    EXPECT_TRUE(state().isVisible("cmdViewQIF"));
    EXPECT_FALSE(state().isVisible("cmdCAT"));
    EXPECT_FALSE(state().isVisible("OG1"));
}

TEST_F(WizardFixture, UnreadableFileLeavesThePreviousFileInUse) {
    start();
    const QString good = writeFile("good.qif", CleanFile);
    getFile(good);
    dialogs.clear();
    getFile(home.path());  // a folder, as a vanished or locked file would fail
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_TRUE(dialogs.last().text.startsWith("Unable to read this file\n\n"));
    EXPECT_EQ(state().text("fname"), good);
    EXPECT_TRUE(state().isVisible("cmdCAT"));
}

TEST_F(WizardFixture, CriticalCategoryErrorsAreReportedWhenTheWorkspaceIsBuilt) {
    {
        auto db = Database::open(home.path());
        Bookkeeping bk(*db);
        bk.add(CatCode{0, 1, "Food"});  // no structure entry
    }
    start();
    getFile(writeFile("clean.qif", CleanFile));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].text,
              "There are 1 critical errors in your Category files\n\n"
              "These files should be fixed before proceeding with an import");
    EXPECT_TRUE(state().isVisible("cmdCAT"));  // the step goes on
}

TEST_F(WizardFixture, EmptyLogsSayThereAreNoErrors) {
    start();
    getFile(writeFile("clean.qif", CleanFile));
    wizard->showErrors();
    wizard->showMessageLog();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const Message& m : dialogs.messages) {
        EXPECT_EQ(m.title, "Information");
        EXPECT_EQ(m.text, "There are no errors");
        EXPECT_EQ(m.icon, Icon::Question);
    }
    wizard->workspace().wkerrlog.addAt(7, "CATX32", "x", "y", {});
    wizard->workspace().wkerrlog.add("Process01", "z");
    wizard->showErrors();
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    const BrowseTable& t = dialogs.browsed[0];
    EXPECT_EQ(t.title, "Errors found in the file - wkerrlog");
    EXPECT_EQ(t.columns, QStringList({"errcode", "errdate", "errmsg", "errmsg2", "qifline"}));
    EXPECT_EQ(t.headings, QStringList({"Code", "Date", "Message", "More", "QIF line"}));
    EXPECT_EQ(t.textColumn, 2);
    EXPECT_EQ(t.columnChars, 50);
    EXPECT_EQ(t.cell(0, 4), "7");
    EXPECT_EQ(t.cell(1, 4), "");  // a row about no line of the file
}

TEST_F(WizardFixture, ChangingTheSourceStartsAgain) {
    start();
    getFile(writeFile("clean.qif", CleanFile));
    dialogs.clear();
    wizard->sourceChanged(2);
    EXPECT_EQ(wizard->source(), QifSource::MsMoney);
    EXPECT_FALSE(home.host.puQIFfiletype.has_value() && *home.host.puQIFfiletype == 2);
    EXPECT_EQ(state().text("fname"), "None");
    EXPECT_EQ(wizard->run().fname, "xxxxxxxxxxxxxx");
    EXPECT_EQ(state().visibleNames(), StepOne);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Information");
    EXPECT_EQ(dialogs.last().text, "Please start again by choosing a file");
    EXPECT_EQ(dialogs.last().icon, Icon::Information);
    EXPECT_EQ(dialogs.last().autoCloseMs, 2000);
}

TEST_F(WizardFixture, RepeatAndGoNextStayInsideTheAccountList) {
    start();
    wizard->setAccountList({{"A"}, {"B"}, {"C"}});
    home.host.pu419S01A = 3;
    wizard->goNext();
    EXPECT_EQ(dialogs.texts(), QStringList{"Last account has been reached"});
    EXPECT_EQ(dialogs.last().icon, Icon::Information);
    EXPECT_EQ(home.host.pu419S01A, 3);
    EXPECT_EQ(wizard->selectedBksRow(), 1);
    wizard->lastBank();
    EXPECT_EQ(wizard->selectedBksRow(), 3);
    home.host.pu419S01A = 5;
    wizard->lastBank();
    EXPECT_EQ(wizard->selectedBksRow(), 3);
    home.host.pu419S01A = 1;
    wizard->goNext();
    EXPECT_EQ(home.host.pu419S01A, 2);
    EXPECT_EQ(wizard->selectedBksRow(), 2);
}

TEST_F(WizardFixture, AfterPostingYesStartsOverAndNoEndsTheProgram) {
    start();
    wizard->activated();
    getFile(writeFile("clean.qif", CleanFile));
    ASSERT_FALSE(state().text("ProgressNotes").isEmpty());
    dialogs.clear();

    wizard->activated();  // back from a review closed without posting: nothing happens
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(state().isVisible("cmdCAT"));

    wizard->offdoing = "BS419S02";
    wizard->run().alldone = true;
    dialogs.answers = {true};
    wizard->activated();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message.title, "Confirmation required");
    EXPECT_EQ(dialogs.questions[0].message.text, "Do you wish to import another QIF file?");
    EXPECT_EQ(state().visibleNames(), StepOne);
    EXPECT_EQ(state().text("ProgressNotes"), "");  // no notes of the file before
    EXPECT_EQ(wizard->offdoing, "");
    EXPECT_FALSE(wizard->isClosed());

    bool closed = false;
    QObject::connect(wizard.get(), &ImportWizard::closeRequested, [&] { closed = true; });
    wizard->offdoing = "BS419S02";
    dialogs.answers = {false};
    wizard->activated();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(wizard->isClosed());
}

// Close as the person asks for it: a file read and not posted is abandoned only on Yes.
TEST_F(WizardFixture, ClosingWithAFileReadAsksBeforeTheImportIsAbandoned) {
    const struct {
        const char* form;
        bool fileRead;
        bool posted;
        std::optional<bool> answer;  // nothing: no question is asked
        bool closed;
    } cases[] = {
        {"no file", false, false, std::nullopt, true},
        {"file read, kept", true, false, false, false},
        {"file read, abandoned", true, false, true, true},
        {"file posted", true, true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        start();
        const QString file = writeFile("books.qif", CleanFile);
        if (c.fileRead) getFile(file);
        wizard->run().alldone = c.posted;
        dialogs.clear();
        if (c.answer) dialogs.answers = {*c.answer};
        wizard->quit();
        EXPECT_EQ(wizard->isClosed(), c.closed);
        ASSERT_EQ(dialogs.questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(dialogs.questions[0].message.title, "Confirmation Required");
            EXPECT_EQ(dialogs.questions[0].message.text,
                      "The QIF file " + QDir::toNativeSeparators(file) +
                          " is read and its transactions are not imported.\n\n"
                          "Close the program and abandon this import?");
        }
        wizard->close();
    }
}

TEST_F(WizardFixture, ClosingKeepsTheBalloonChoiceAndReleasesTheTables) {
    start();
    wizard->setBalloons(false);
    wizard->close();
    EXPECT_FALSE(Host::load(home.path()).pShowBalloons);
    TableHolds other(home.path());
    EXPECT_NO_THROW(other.hold("catcodes", HoldMode::Exclusive));
}
