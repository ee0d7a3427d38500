#include "support/reference_run.h"

namespace {

const std::string ErrorsDetected =
    "Warning [?] Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be "
    "imported";
const std::string Anomalies =
    "Warning [?] Anomalies were detected.\nClick the MessageLog button for details\n\n"
    "You may continue with the import";

struct MsMoneyCategoriesTest : ReferenceRunFixture {
    // Always writes a structure row as well, so a seeded category has a place in the hierarchy and
    // the workspace finds its parent.
    void seed(int catno, const QString& code, int dadno) {
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.active = true;
        books().add(c);
        books().add(CatStru{0, dadno, catno});
    }
    // Seeds the three under consecutive numbers from first, so that the step has no special
    // category left to add.
    void seedSpecials(int first) {
        seed(first, "TRANSFER", 0);
        seed(first + 1, "BROKEN XFR", 0);
        seed(first + 2, "UNCODED", 0);
    }
    bool isStaged(const QStringList& path) { return ws().findCategory(key(path)).has_value(); }
};

struct ExpectedRow {
    QStringList path;
    int catno;
    int dadno;
    const char* dadcd;
    const char* catcd;
    const char* catde;
};

}  // namespace

TEST_F(MsMoneyCategoriesTest, TransactionsGiveEveryLevelOfEachPathTheirClassesAndMissingParents) {
    start(QifSource::MsMoney);
    seed(1, "Misc", 0);
    takeFixture("msmoney_categories.qif");
    const CategoriesScanned scanned = scan();

    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Information [i] Scan was successful\n\nData has been staged\n"
                              "4 NEW category records are ready for import\n"
                              "2 NEW Class records are ready for import\n\n"
                              "Click the Import button to add your new Categories to Tallivar\n-AND\n"
                              "Click the Import button to add your new Classes to Tallivar",
                              Anomalies}));
    EXPECT_TRUE(errors().empty());
    // L[Savings] and L/Business[Savings] name no category; the empty L line is only an anomaly.
    EXPECT_EQ(anomalies(),
              (std::vector<std::string>{
                  "CAT blank |  | This transaction does not have a Category description | 01/07/2005",
                  "Pipe | Before: Club|Members only | After: Club | 01/08/2005"}));

    // Numbers in the order first met; the parents the paths lacked come after them, then the
    // special categories.
    const ExpectedRow expected[] = {
        {{"Auto", "Fuel"}, 2, 6, "Auto", "Fuel", "Fuel"},
        {{"Home", "Repairs"}, 3, 7, "Home", "Repairs", "Repairs"},
        {{"Home", "Repairs", "Roof"}, 4, 3, "Repairs", "Roof", "Roof"},
        {{"Food"}, 5, 0, "", "Food", "Food"},
        {{"Auto"}, 6, 0, "", "AUTO", "AUTO"},
        {{"Home"}, 7, 0, "", "HOME", "HOME"},
        {{"TRANSFER"}, 8, 0, "", "TRANSFER", "Transfers between accounts"},
    };
    ASSERT_EQ(ws().qifcats.size(), 10u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ExpectedRow& e = expected[i];
        SCOPED_TRACE(e.path.join(':').toStdString());
        const QifCat& c = ws().qifcats[i + 1];
        EXPECT_EQ(c.ucatcds, key(e.path));
        EXPECT_EQ(c.catno, e.catno);
        EXPECT_EQ(c.dadno, e.dadno);
        EXPECT_EQ(c.dadcd, e.dadcd);
        EXPECT_EQ(c.catcd, e.catcd);
        EXPECT_EQ(c.catde, e.catde);
        EXPECT_FALSE(c.existing);
    }
    EXPECT_EQ(staged({"Auto"}).inorex, "E");
    EXPECT_EQ(w().props().counters.lastcatno, 10);
    EXPECT_EQ(w().props().UNCODcatno, 10);

    ASSERT_EQ(ws().qifClasses.size(), 2u);  // Business once, however often it is named
    EXPECT_EQ(ws().qifClasses[0].tagnum, 1);
    EXPECT_EQ(ws().qifClasses[0].tagcd, "Business");
    EXPECT_EQ(ws().qifClasses[0].tagde, "Business");
    EXPECT_FALSE(ws().qifClasses[0].existing);
    EXPECT_EQ(ws().qifClasses[1].tagnum, 2);
    EXPECT_EQ(ws().qifClasses[1].tagcd, "Club");
    EXPECT_EQ(w().props().counters.lasttagnum, 2);

    EXPECT_TRUE(scanned.listed);
    EXPECT_EQ(scanned.newCategories, 4);
    EXPECT_EQ(scanned.newClasses, 2);
    EXPECT_TRUE(scanned.offerImport);
    EXPECT_TRUE(scanned.showMessageLog);
    EXPECT_FALSE(scanned.showErrors);
}

TEST_F(MsMoneyCategoriesTest, KnownCategoriesInOtherCaseWithANewClassShowOnlyTheClassImport) {
    start(QifSource::MsMoney);
    seed(1, "Auto", 0);
    seed(2, "Fuel", 1);
    seedSpecials(3);
    take("!Type:Bank\nD01/02/2005\nT-5.00\nLauto:FUEL/Business\n^\n");
    const CategoriesScanned scanned = scan();

    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Warning [?] No NEW Category Records were found in the selected file"});
    EXPECT_EQ(ws().qifcats.size(), 5u);
    EXPECT_EQ(ws().qifClasses.size(), 1u);
    EXPECT_TRUE(scanned.listed);
    EXPECT_EQ(scanned.newClasses, 1);
    EXPECT_FALSE(scanned.offerImport);
    EXPECT_FALSE(scanned.showMessageLog);
}

// --- lines the derivation refuses ------------------------------------------------------------

struct RefusedLineCase {
    const char* name;
    QByteArray line;
    std::string error;
    bool scanGoesOn;  // the line after it is still read
};

// Has to stay above RefusedLineCases, which reads it while the globals of this file are
// initialised in order.
const QString TooLong(33, QLatin1Char('z'));

const RefusedLineCase RefusedLineCases[] = {
    {"TextBeforeTheBracketsOfATransfer", "LGifts[Savings]",
     "Unknown Text | Gifts[Savings] | Unknown text found in a Transfer record | 02/02/2005", true},
    {"PathOfSevenLevels", "LA:B:C:D:E:F:G",
     "CAT6 | A:B:C:D:E:F:G | This category path has more than 6 levels | 02/02/2005", true},
    {"CodeLongerThan32", "LFood:" + TooLong.toUtf8(),
     "CATX32 | " + TooLong.toStdString() +
         " | This code has 33 characters<> Max of 32 characters expected | ",
     false},
};

class MsMoneyRefusedLines : public MsMoneyCategoriesTest,
                            public ::testing::WithParamInterface<RefusedLineCase> {};

TEST_P(MsMoneyRefusedLines, LogTheRowSkipTheNumberingAndStopTheStep) {
    const RefusedLineCase& c = GetParam();
    start(QifSource::MsMoney);
    take("!Type:Bank\nD01/02/2005\nT-5.00\nLAuto:Fuel\n^\nD02/02/2005\nT-6.00\n" + c.line +
         "\n^\nD03/02/2005\nT-7.00\nLLater\n^\n");
    const CategoriesScanned scanned = scan();

    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(messages(), std::vector<std::string>{ErrorsDetected});
    EXPECT_TRUE(isStaged({"Auto", "Fuel"}));
    EXPECT_EQ(isStaged({"Later"}), c.scanGoesOn);
    EXPECT_FALSE(isStaged({"A", "B"}));
    for (const QifCat& cat : ws().qifcats) EXPECT_EQ(cat.catno, 0) << cat.catcd.toStdString();
    EXPECT_FALSE(isStaged({"Auto"}));     // no parent step
    EXPECT_FALSE(isStaged({"UNCODED"}));  // no special categories
    EXPECT_EQ(scanned.result, StepResult::Failed);
    EXPECT_EQ(scanned.fatalErr, !c.scanGoesOn);
    EXPECT_TRUE(scanned.showErrors);
    EXPECT_FALSE(scanned.offerImport);
    EXPECT_FALSE(scanned.listed);
}

// The case name becomes the end of the test name, so names have to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, MsMoneyRefusedLines, ::testing::ValuesIn(RefusedLineCases),
                         [](const auto& info) { return std::string(info.param.name); });
