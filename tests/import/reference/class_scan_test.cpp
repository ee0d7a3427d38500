// The class step called on a run built from a fixture, without a screen: what "Classes"
// stages and logs, what its Import writes as tags, and the class-text rule.

#include "data/tallivar_error.h"
#include "import/reference/class_text.h"
#include "import/steps/class_steps.h"
#include "support/reference_run.h"

namespace {

const std::string ClassErrorsFound =
    "WARNING [i] Class Errors were found. Do NOT continue\n\nClick the Show Errors button to Review Errors";

struct ClassScanTest : ReferenceRunFixture {
    void SetUp() override { start(); }
    void seedClass(int tagnum, const QString& code, const QString& desc) {
        books().add(TagCode{0, tagnum, code, desc, true});
    }
    ClassesScanned scanClassList(ClassRequest request = {}) {
        return remember(scanClasses(*session, request));
    }
    ReferenceImported importClassList() { return remember(importStagedClasses(*session)); }
    QStringList stagedCodes() {
        QStringList out;
        for (const QifClass& c : ws().qifClasses) out << c.tagcd;
        return out;
    }
    const QifClass& stagedClass(const QString& code) { return ws().classRow(*ws().findClass(code)); }
};

}  // namespace

TEST_F(ClassScanTest, ListStagesNewClassesNumberedInFileOrderAndImportWritesThemAsTags) {
    seedClass(7, "Business", "Business use");
    takeFixture("class_list.qif");
    ws().wkerrlog.add("CAT1", "left by another step");  // only the class scan's own errors stop it
    const ClassesScanned scanned = scanClassList();

    EXPECT_TRUE(scanned.done());
    EXPECT_EQ(scanned.newClasses, 3);
    EXPECT_TRUE(scanned.listed);
    EXPECT_TRUE(scanned.offerImport);
    EXPECT_FALSE(scanned.showErrors);
    EXPECT_EQ(scanned.errorRowsLogged, 0);
    // "business" is the database's class in other case: a reference, never changed.
    EXPECT_EQ(stagedCodes(), QStringList({"Business", "Bus", "Rental", "NoDesc"}));
    EXPECT_TRUE(stagedClass("BUSINESS").existing);
    EXPECT_EQ(stagedClass("Business").tagde, "Business use");
    EXPECT_EQ(stagedClass("Bus").tagnum, 8);  // the beginning of an existing code is a class of its own
    EXPECT_FALSE(stagedClass("Bus").existing);
    EXPECT_EQ(stagedClass("Bus").tagde, "Bus trips");
    EXPECT_EQ(stagedClass("Rental").tagnum, 9);
    EXPECT_EQ(stagedClass("NoDesc").tagnum, 10);
    EXPECT_EQ(stagedClass("NoDesc").tagde, "");
    EXPECT_EQ(w().props().counters.lasttagnum, 10);

    const ReferenceImported imported = importClassList();
    EXPECT_EQ(imported.written, 3);
    const std::vector<TagCode> tags = books().liveRows<TagCode>();
    ASSERT_EQ(tags.size(), 4u);
    const std::tuple<int, const char*, const char*> expected[] = {
        {7, "Business", "Business use"},
        {8, "Bus", "Bus trips"},
        {9, "Rental", "Rental property"},
        {10, "NoDesc", "NoDesc"}};  // no D line: the code is the description
    for (std::size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i].tagnum, std::get<0>(expected[i]));
        EXPECT_EQ(tags[i].tagcd, std::get<1>(expected[i]));
        EXPECT_EQ(tags[i].tagde, std::get<2>(expected[i]));
        EXPECT_TRUE(tags[i].active);
    }
    for (const QifClass& c : ws().qifClasses) EXPECT_TRUE(c.existing) << c.tagcd.toStdString();
}

TEST_F(ClassScanTest, ImportThatAddsNothingWritesNoTag) {
    seedClass(3, "Business", "");
    take("!Type:Class\nNBUSINESS\nDIgnored\n^\n");
    const ClassesScanned scanned = scanClassList();
    EXPECT_TRUE(scanned.listed);
    EXPECT_FALSE(scanned.offerImport);
    EXPECT_EQ(scanned.newClasses, 0);

    EXPECT_EQ(importClassList().written, 0);
    EXPECT_EQ(w().database().rawCount("tagcodes"), 1);
}

TEST_F(ClassScanTest, ImportFailingHalfWayWritesNoTagAndReportsNoSuccess) {
    take("!Type:Class\nNFirst\n^\nNSecond\n^\n");
    scanClassList();
    w().database().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON tagcodes WHEN NEW.tagnum = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    dialogs.clear();

    EXPECT_THROW(importClassList(), TallivarError);
    EXPECT_EQ(w().database().rawCount("tagcodes"), 0);
    for (const QifClass& c : ws().qifClasses) EXPECT_FALSE(c.existing) << c.tagcd.toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
}

// --- the scan ending with the class-error report ---------------------------------------------

struct ClassErrorCase {
    const char* name;
    QByteArray list;
    std::vector<std::string> errors;
    QStringList staged;
};

const QString LongCode(33, QLatin1Char('k'));

const ClassErrorCase ClassErrorCases[] = {
    {"RepeatedClassUnderTagHeader",
     "!Type:Tag\nNHome\n^\nN home \n^\nNLater\n^\n",
     {"CLS2 | home | This Class already exists in QIFCLASSES | "},
     {"Home", "Later"}},
    {"ColonEndsTheScanAtOnce",
     "!Type:Class\nNFirst\n^\nNA:B\n^\nNLater\n^\n",
     {"CLS1 | A:B | This Class has unexpected Colons in QIF file | "},
     {"First"}},
    {"CodeLongerThan32",
     "!Type:Class\nN" + LongCode.toUtf8() + "\n^\nNLater\n^\n",
     {"CLS3 | " + LongCode.toStdString() +
      " | This class code has 33 characters<> Max of 32 characters expected | "},
     {"Later"}},
};

class ClassScanErrors : public ClassScanTest, public ::testing::WithParamInterface<ClassErrorCase> {};

TEST_P(ClassScanErrors, LogTheRowAndStopTheStep) {
    const ClassErrorCase& c = GetParam();
    take(c.list + "!Type:Bank\nD01/31/05\nT1.00\n^\n");
    const ClassesScanned scanned = scanClassList();

    EXPECT_EQ(errors(), c.errors);
    EXPECT_EQ(messages(), std::vector<std::string>{ClassErrorsFound});
    EXPECT_EQ(stagedCodes(), c.staged);
    EXPECT_EQ(ws().qifClasses.front().tagnum, 1);
    EXPECT_TRUE(scanned.showErrors);
    EXPECT_FALSE(scanned.listed);
    EXPECT_FALSE(scanned.offerImport);
    EXPECT_EQ(scanned.errorRowsLogged, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassScanErrors, ::testing::ValuesIn(ClassErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassScanTest, RecordWithoutCodeIsReportedAndTheScanGoesOn) {
    take("!Type:Class\nDLonely\n^\n^\nNKept\n^\n");
    const ClassesScanned scanned = scanClassList();
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[0], "Warning [?] Class not found for this record\n\nLonely");
    EXPECT_EQ(messages()[1], "Warning [?] Class not found for this record\n\nData not found");
    EXPECT_EQ(stagedCodes(), QStringList{"Kept"});
    EXPECT_TRUE(scanned.offerImport);
}

TEST_F(ClassScanTest, RefusedWhileItsImportWaitsOrOnceImported) {
    const struct {
        ClassRequest request;
        std::string message;
    } cases[] = {
        {{.importOffered = true},
         "Information [i] Click the Import button to add your new Classes to Tallivar"},
        {{.alreadyImported = true}, "Information [i] Classes have already been imported from this file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        start();
        take("!Type:Class\nNFirst\n^\n");
        const ClassesScanned scanned = scanClassList(c.request);
        EXPECT_EQ(scanned.result, StepResult::Refused);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(ws().qifClasses.empty());
    }
}

TEST_F(ClassScanTest, FileWithoutClassListHandsOnToTheAccountStep) {
    take("!Type:Bank\nD31/01/2005\nT-5.00\n^\n");
    const ClassesScanned scanned = scanClassList();
    EXPECT_TRUE(scanned.noList);
    EXPECT_FALSE(scanned.listed);
    EXPECT_TRUE(scanned.messages.empty());
    EXPECT_TRUE(ws().qifClasses.empty());
}

// --- the class-text rule ---------------------------------------------------------------------

TEST(ClassTextRule, CutsAtAPipeAndTo32CharactersAndLogsWhatItLost) {
    const QString forty(40, QLatin1Char('c'));
    const QString thirtySix(36, QLatin1Char('p'));
    struct Case {
        QString text;
        bool logging;
        QString result;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"Business|Trips abroad",
         true,
         "Business",
         {"Pipe | Before: Business|Trips abroad | After: Business | 01/02/2005"}},
        {"Business |", true, "Business", {}},  // a trailing pipe loses nothing
        {"|Business", true, "|Business", {}},
        {forty,
         true,
         forty.left(32),
         {"Class desc | Before: " + forty.toStdString() + " | After: " + forty.left(32).toStdString() +
          " | 01/02/2005"}},
        {thirtySix + "|x",
         true,
         thirtySix.left(32),
         {"Pipe | Before: " + thirtySix.toStdString() + "|x | After: " + thirtySix.toStdString() +
              " | 01/02/2005",
          "Class desc | Before: " + thirtySix.toStdString() +
              "|x | After: " + thirtySix.left(32).toStdString() + " | 01/02/2005"}},
        {"Business|Trips abroad", false, "Business", {}},
        {forty, false, forty.left(32), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.logging ? " logging" : ""));
        Log msglog;
        EXPECT_EQ(makeclas1(c.text, msglog, c.logging, "01/02/2005"), c.result);
        EXPECT_EQ(ReferenceTexts::rowsOf(msglog), c.rows);
    }
}
