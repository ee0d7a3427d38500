// How the main screen shows the outcome of the class step: the controls it offers, the
// messages, the Show Classes window and the account step it starts by itself. What the step
// stages and writes is checked by the engine's class scan tests.

#include "support/reference_fixture.h"

#include "data/tallivar_error.h"
#include "models/steps.h"

namespace {

const std::string ClassErrorsFound =
    "WARNING [i] Class Errors were found. Do NOT continue\n\nClick the Show Errors button to Review Errors";

struct ClassStepTest : ReferenceStepFixture {
    void seedClass(int tagnum, const QString& code, const QString& desc) {
        books().add(TagCode{0, tagnum, code, desc, true});
    }
};

}  // namespace

TEST_F(ClassStepTest, ListOffersItsRowsTheImportAndTheAccountsAndTheImportIsDoneOnce) {
    start();
    seedClass(7, "Business", "Business use");
    takeFixture("class_list.qif");
    runClassesStep(w());

    EXPECT_EQ(messages(),
              std::vector<std::string>{"Information [i] Scan was successful\n\nData has been staged\n"
                                       "3 NEW Class records are ready for import\n\n"
                                       "Click the Import button to add your new Classes to Tallivar"});
    for (const char* name : {"cmdShowCLS", "cmdAccount", "cmdImportCLS"}) EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("cmdShowErrs"));

    dialogs.clear();
    showClasses(w());
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    const BrowseTable& t = dialogs.browsed[0];
    EXPECT_EQ(t.columns, QStringList({"existing", "tagnum", "tagcd", "tagde"}));
    QStringList order;
    for (int r = 0; r < t.rowCount; ++r) order << t.cell(r, 2);
    EXPECT_EQ(order, QStringList({"Bus", "Business", "NoDesc", "Rental"}));
    EXPECT_EQ(t.cell(1, 0), "Yes");
    EXPECT_EQ(t.cell(0, 0), "No");
    EXPECT_EQ(t.cell(0, 1), "8");

    dialogs.clear();
    importClasses(w());
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "Information [?] 3 New Classes (Tags) have been added to your Tallivar database\n\n"
                  "NOTE: Classes in Quicken are known as TAGS in Tallivar"});
    EXPECT_FALSE(visible("cmdImportCLS"));
    EXPECT_TRUE(w().props().clsImported);

    dialogs.clear();
    runClassesStep(w());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Information [i] Classes have already been imported from this file"});
}

TEST_F(ClassStepTest, ImportThatAddsNothingStillMarksTheClassesImported) {
    start();
    seedClass(3, "Business", "");
    take("!Type:Class\nNBUSINESS\nDIgnored\n^\n");
    runClassesStep(w());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Warning [?] No NEW CLASS Records were found in the selected file"});
    EXPECT_FALSE(visible("cmdImportCLS"));
    EXPECT_TRUE(visible("cmdShowCLS"));
    EXPECT_TRUE(visible("cmdAccount"));

    dialogs.clear();
    importClasses(w());
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [?] NO New Classes were added to your Tallivar database"});
    EXPECT_TRUE(w().props().clsImported);
}

TEST_F(ClassStepTest, ImportFailingHalfWayReportsNoSuccessAndKeepsTheImportOffered) {
    start();
    take("!Type:Class\nNFirst\n^\nNSecond\n^\n");
    runClassesStep(w());
    w().database().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON tagcodes WHEN NEW.tagnum = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs.clear();

    EXPECT_THROW(importClasses(w()), TallivarError);
    EXPECT_FALSE(w().props().clsImported);
    EXPECT_TRUE(visible("cmdImportCLS"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ClassStepTest, ScanErrorsShowTheErrorLogButtonAndOfferNothing) {
    start();
    take("!Type:Class\nNFirst\n^\nNA:B\n^\nNLater\n^\n!Type:Bank\nD01/31/05\nT1.00\n^\n");
    runClassesStep(w());

    EXPECT_EQ(messages(), std::vector<std::string>{ClassErrorsFound});
    EXPECT_TRUE(visible("cmdShowErrs"));
    for (const char* name : {"cmdShowCLS", "cmdAccount", "cmdImportCLS"}) EXPECT_FALSE(visible(name)) << name;
}

TEST_F(ClassStepTest, RecordWithoutCodeIsReportedAndTheScanGoesOn) {
    start();
    take("!Type:Class\nDLonely\n^\n^\nNKept\n^\n");
    runClassesStep(w());
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[0], "Warning [?] Class not found for this record\n\nLonely");
    EXPECT_EQ(messages()[1], "Warning [?] Class not found for this record\n\nData not found");
    EXPECT_TRUE(visible("cmdImportCLS"));
}

TEST_F(ClassStepTest, FileWithoutClassListShowsTheNoticeAndRunsTheAccountScan) {
    start();
    take("!Type:Bank\nD31/01/2005\nT-5.00\n^\n");
    showClasses(w());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Information [?] There are no records staged for processing"});
    EXPECT_TRUE(dialogs.browsed.empty());

    dialogs.clear();
    runClassesStep(w());
    EXPECT_TRUE(visible("lblformhead9"));
    EXPECT_EQ(w().state().text("lblformhead9"), "No NEW Class records in this file");
    EXPECT_TRUE(visible("cmdAccount"));
    EXPECT_FALSE(visible("cmdShowCLS"));
    // The account scan ran: its list and its date finding are out.
    EXPECT_TRUE(visible("BKSx"));
    EXPECT_EQ(w().state().text("datemsg"), "All transaction dates are in dd/mm/yy format");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ClassStepTest, StepRefusesWhileItsImportWaits) {
    start();
    take("!Type:Class\nNFirst\n^\n");
    w().state().setVisible("cmdImportCLS", true);
    runClassesStep(w());
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [i] Click the Import button to add your new Classes to Tallivar"});
}
