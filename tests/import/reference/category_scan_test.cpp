#include <gtest/gtest.h>

#include <QFile>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/steps/category_steps.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

// Messages and log rows flattened to one comparable text each, so a failure shows them all.
std::string shown(const Message& m) {
    // Any icon other than Information and Question shows as an exclamation mark.
    const char* icon = m.icon == Icon::Information ? "i" : m.icon == Icon::Question ? "?" : "!";
    return (m.title + QStringLiteral(" [") + icon + QStringLiteral("] ") + m.text).toStdString();
}
// The line number of the row is not part of the text; AnErrorRowNamesTheLineOfItsRecord checks it
// separately.
std::string logged(const LogRow& r) { return (r.code + " | " + r.detail + " | " + r.detail2).toStdString(); }

const std::string ErrorsFound =
    "WARNING [i] Errors were found. Do NOT continue\n\nClick the Show Errors button to Review Errors";
const std::string ErrorsDetected =
    "Warning [?] Errors were detected.\nClick Show Errors button for details\n\nNo Transactions can be "
    "imported";
const std::string NoNewRecords = "Warning [?] No NEW Category Records were found in the selected file";
const std::string SpecialsRequired =
    "Information [i] 3 special categories are required and will be created\n\n"
    "Click the Import button to add the Required Categories to Tallivar";
// The number counts the new rows from the list only. Special categories staged in the same run are
// not part of it: four new records and three special ones still give 4.
std::string scanSuccessful(int n) {
    return "Information [i] Scan was successful\n\nData has been staged\n" + std::to_string(n) +
           " NEW category records are ready for import\n\n"
           "Click the Import button to add your new Categories to Tallivar";
}

// Builds the path key that the workspace searches by: each level in upper case, padded to 32
// characters, and the whole padded to 192, which is room for six levels. Food:Dining gives FOOD
// with 28 spaces, DINING with 26 spaces, then 128 more spaces. Padding does not cut, so a level
// over 32 characters would shift the levels after it.
QString key(const QStringList& levels) {
    QString k;
    for (const QString& l : levels) k += l.toUpper().leftJustified(32);
    return k.leftJustified(192);
}

struct CategoryStepTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> session;
    QifSource source = QifSource::Quicken;
    CategoriesScanned last;

    // Categories in the database before the file is chosen; dadno < 0 leaves out the structure row.
    void seed(int catno, const QString& code, int dadno, const QString& desc = {}) {
        auto db = Database::open(home.path());
        Bookkeeping bk(*db);
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.catde = desc;
        c.taxrelated = QStringLiteral("DB");
        c.inorex = QStringLiteral("I");
        c.active = true;
        bk.add(c);
        if (dadno >= 0) bk.add(CatStru{0, dadno, catno});
    }
    void seedSpecials() {
        seed(1, "TRANSFER", 0);
        seed(2, "BROKEN XFR", 0);
        seed(3, "UNCODED", 0);
    }
    // Chooses a file holding `qif` from the given source and clears what choosing it showed.
    void choose(const QByteArray& qif, QifSource source = QifSource::Quicken) {
        session.reset();  // a second file in one test: the first run lets go of the tables
        this->source = source;
        session = openRun(home.host, dialogs);
        QFile f(home.path("file.qif"));
        f.open(QIODevice::WriteOnly);
        f.write(qif);
        f.close();
        takeQifFile(*session, f.fileName());
    }
    void chooseList(const QByteArray& records) {
        choose("!Type:Cat\n" + records + "!Type:Bank\nD1/31/05\nT-5.00\n^\n");
    }

    // "Categories" clicked with nothing imported or offered yet.
    void scan(CategoryRequest request = {}) {
        request.source = source;
        last = scanCategories(*session, request);
    }
    ImportRun& w() { return *session; }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : last.messages) out.push_back(shown(m));
        return out;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const LogRow& r : session->workspace().wkerrlog.rows()) out.push_back(logged(r));
        return out;
    }
    const QifCat& staged(const QStringList& path) {
        const auto row = session->workspace().findCategory(key(path));
        if (!row) throw std::runtime_error("not staged: " + path.join(':').toStdString());
        return session->workspace().categoryRow(*row);
    }
    bool isStaged(const QStringList& path) {
        return session->workspace().findCategory(key(path)).has_value();
    }
};

}  // namespace

TEST_F(CategoryStepTest, CleanListNumbersNewRowsInFileOrderAndLinksChildrenListedBeforeOrAfterTheirParent) {
    seed(5, "Misc", 0);
    chooseList("NFood\nDGroceries\nI\n^\nNFood:Dining\nDEating out\n^\nNAuto:Fuel\n^\nNAuto\n^\n");
    scan();

    EXPECT_EQ(messages(), std::vector<std::string>{scanSuccessful(4)});
    EXPECT_TRUE(errors().empty());
    const QifCat& food = staged({"Food"});
    const QifCat& dining = staged({"Food", "Dining"});
    const QifCat& fuel = staged({"Auto", "Fuel"});
    const QifCat& autoTop = staged({"Auto"});
    EXPECT_FALSE(food.existing);
    EXPECT_EQ(food.catno, 6);
    EXPECT_EQ(food.dadno, 0);
    EXPECT_EQ(food.dadcd, "");
    EXPECT_EQ(food.catcd, "Food");
    EXPECT_EQ(food.catde, "Groceries");
    EXPECT_EQ(food.inorex, "I");
    EXPECT_EQ(dining.catno, 7);
    EXPECT_EQ(dining.dadno, 6);
    EXPECT_EQ(dining.dadcd, "Food");
    EXPECT_EQ(dining.catcd, "Dining");
    EXPECT_EQ(dining.catde, "Eating out");
    EXPECT_EQ(dining.inorex, "E");
    // The child comes first in the file, so it has the lower number, but is linked all the same.
    EXPECT_EQ(fuel.catno, 8);
    EXPECT_EQ(autoTop.catno, 9);
    EXPECT_EQ(fuel.dadno, 9);
    ASSERT_EQ(w().workspace().wkdadrecs.size(), 2u);
    EXPECT_EQ(w().workspace().wkdadrecs[1].recnum, 4);  // Auto:Fuel, after Misc, Food and Food:Dining
    EXPECT_EQ(w().workspace().wkdadrecs[1].dadcd, "Auto");

    // The special categories follow the list's new rows.
    EXPECT_EQ(staged({"TRANSFER"}).catno, 10);
    EXPECT_EQ(staged({"TRANSFER"}).catde, "Transfers between accounts");
    EXPECT_EQ(staged({"BROKEN XFR"}).catno, 11);
    EXPECT_EQ(staged({"UNCODED"}).catno, 12);
    EXPECT_EQ(staged({"UNCODED"}).catde, "Uncoded transactions");
    EXPECT_EQ(w().props().xfercatno, 11);
    EXPECT_EQ(w().props().xfercatcd, "BROKEN XFR");
    EXPECT_EQ(w().props().UNCODcatno, 12);
    EXPECT_EQ(w().props().UNCODcatcd, "UNCODED");
    EXPECT_EQ(w().props().counters.lastcatno, 12);

    EXPECT_TRUE(last.listed);
    EXPECT_TRUE(last.listed);
    EXPECT_TRUE(last.offerImport);
    EXPECT_FALSE(last.showErrors);
    EXPECT_FALSE((last.noList && !last.offerImport));
    EXPECT_EQ(w().run().bankno, 1);
    EXPECT_EQ(w().run().statno, 1);
}

TEST_F(CategoryStepTest, EveryRecordStartsWithEmptyTaxMarkerAndBudgetAndAsExpense) {
    chooseList("NFirst\nTLine 1\nB1,200.00\nI\n^\nNSecond\n^\nNThird\nB-50\nTLine 3\n^\n");
    scan();

    EXPECT_EQ(staged({"First"}).taxrelated, "Line 1");
    EXPECT_EQ(staged({"First"}).budgetam, Money::fromCents(120000));  // thousands comma removed
    EXPECT_EQ(staged({"First"}).inorex, "I");
    EXPECT_EQ(staged({"Second"}).taxrelated, "");
    EXPECT_EQ(staged({"Second"}).budgetam, Money());
    EXPECT_EQ(staged({"Second"}).inorex, "E");
    EXPECT_EQ(staged({"Third"}).budgetam, Money::fromCents(-5000));
    EXPECT_EQ(staged({"Third"}).taxrelated, "Line 3");
}

TEST_F(CategoryStepTest, RecordWithoutNameIsReportedAndTheScanGoesOn) {
    chooseList("DOrphan desc\nTLine 9\n^\n^\nNKept\n^\n");
    scan();

    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Warning [?] Category not found for this record\n\nLine 9",
                                        "Warning [?] Category not found for this record\n\nData not found",
                                        scanSuccessful(1)}));
    EXPECT_EQ(staged({"Kept"}).catde, "");
    EXPECT_EQ(staged({"Kept"}).taxrelated, "");
}

TEST_F(CategoryStepTest, NameLineWithoutPathStagesNoNamelessCategory) {
    chooseList("N  \nDNo path\n^\nNKept\n^\n");
    scan();

    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Warning [?] Category not found for this record\n\nNo path",
                                        scanSuccessful(1)}));
    EXPECT_FALSE(isStaged({""}));
    EXPECT_EQ(staged({"Kept"}).catno, 1);
}

TEST_F(CategoryStepTest, CodesMatchTheDatabaseWithoutRegardToCaseAndExistingRowsAreNeverChanged) {
    seed(1, "Food", 0, "Food from the books");
    seed(2, "Dining", 1, "Dining from the books");
    chooseList("N food : DINING \nDNew text\nTX\nB5\nE\n^\nNFOOD\nDOther\n^\nNfood:Lunch\n^\n");
    scan();

    const QifCat& dining = staged({"Food", "Dining"});
    EXPECT_TRUE(dining.existing);
    EXPECT_EQ(dining.catde, "Dining from the books");
    EXPECT_EQ(dining.taxrelated, "DB");
    EXPECT_EQ(dining.inorex, "I");
    EXPECT_EQ(dining.budgetam, Money());
    EXPECT_EQ(staged({"Food"}).catde, "Food from the books");
    const QifCat& lunch = staged({"Food", "Lunch"});
    EXPECT_FALSE(lunch.existing);
    EXPECT_EQ(lunch.dadcd, "food");
    EXPECT_EQ(lunch.catno, 3);
    EXPECT_EQ(lunch.dadno, 1);
    EXPECT_TRUE(errors().empty());
    ASSERT_FALSE(last.messages.empty());
    EXPECT_EQ(shown(last.messages[0]), scanSuccessful(1));
}

TEST_F(CategoryStepTest, ListWithNothingNewStillStagesTheMissingSpecialCategories) {
    seed(1, "Food", 0);
    chooseList("NFood\n^\n");
    scan();

    EXPECT_EQ(messages(), (std::vector<std::string>{NoNewRecords, SpecialsRequired}));
    EXPECT_EQ(staged({"TRANSFER"}).catno, 2);
    EXPECT_EQ(staged({"BROKEN XFR"}).catno, 3);
    EXPECT_EQ(staged({"UNCODED"}).catno, 4);
    EXPECT_EQ(staged({"UNCODED"}).dadno, 0);
    EXPECT_EQ(staged({"UNCODED"}).dadcd, "");
    EXPECT_TRUE(last.offerImport);
    EXPECT_TRUE(last.listed);
}

// --- the scan ending with errors --------------------------------------------------------------

struct ScanErrorCase {
    const char* name;
    QByteArray records;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<QStringList> staged;  // paths staged (new, not numbered)
    bool fatal = false;               // the step stopped at once
};

// One character over the limit of 32. It has to stay above ScanErrorCases, as globals of one file
// are initialised in order and the table reads it.
const QString TooLong = QString(33, QLatin1Char('x'));

const ScanErrorCase ScanErrorCases[] = {
    {"DuplicateTopLevel",
     "NFood\n^\nNfood\n^\n",
     {"CAT1 | food | This TOP LEVEL code already exists in QIFCATS"},
     {ErrorsFound, ErrorsDetected},
     {{"Food"}}},
    {"DuplicateSecondLevel",
     "NFood\n^\nNFood:Dining\n^\nN food : dining\n^\n",
     {"CAT2 | food:dining | This 2nd level Code Combination already exists in QIFCATS"},
     {ErrorsFound, ErrorsDetected},
     {{"Food"}, {"Food", "Dining"}}},
    {"UnknownFirstPairOfThreeLevels",
     "NA:B:C\n^\n",
     {"CAT3 | A:B | This first Code Pair element  of 3 level Code Combination did NOT exist in QIFCATS"},
     {ErrorsFound, ErrorsDetected},
     {{"A", "B"}, {"A", "B", "C"}}},
    {"UnknownInnerPair",
     "NA\n^\nNA:B\n^\nNA:B:C:D\n^\n",
     {"CAT4 | B:C | This code pair did not exist in QIFCATS"},
     {ErrorsFound, ErrorsDetected},
     {{"A"}, {"A", "B"}, {"A", "B", "C"}, {"A", "B", "C", "D"}}},
    {"DuplicateDeepPath",
     "NA\n^\nNA:B\n^\nNA:B:C\n^\nNa:b:c\n^\n",
     {"CAT5 | b:c | 4. This code pair already exists"},
     {ErrorsFound, ErrorsDetected},
     {{"A"}, {"A", "B"}, {"A", "B", "C"}}},
    {"SevenLevels",
     "NA:B:C:D:E:F:G\n^\nNKept\n^\n",
     {"CAT6 | A:B:C:D:E:F:G | This category path has more than 6 levels"},
     {ErrorsFound, ErrorsDetected},
     {{"Kept"}}},
    {"CodeLongerThan32StopsAtOnce",
     "NFood\n^\nNFood:" + TooLong.toUtf8() + "\n^\nNLater\n^\n",
     {"CATX32 | " + TooLong.toStdString() + " | This code has 33 characters<> Max of 32 characters expected"},
     {ErrorsDetected},
     {{"Food"}},
     true},
};

// The fixture already derives from Test, so the parameter comes in through the interface class and
// not through TestWithParam.
class CategoryScanErrors : public CategoryStepTest, public ::testing::WithParamInterface<ScanErrorCase> {};

TEST_P(CategoryScanErrors, LogTheRowStageNothingMoreAndShowTheErrors) {
    const ScanErrorCase& c = GetParam();
    chooseList(c.records);
    scan();

    EXPECT_EQ(errors(), c.errors);
    EXPECT_EQ(messages(), c.messages);
    for (const QifCat& cat : w().workspace().qifcats) {
        EXPECT_FALSE(cat.existing);
        EXPECT_EQ(cat.catno, 0) << cat.catcd.toStdString();
    }
    EXPECT_EQ(w().workspace().qifcats.size(), c.staged.size());
    for (const QStringList& path : c.staged) EXPECT_TRUE(isStaged(path)) << path.join(':').toStdString();
    EXPECT_FALSE(isStaged({"TRANSFER"}));  // no special categories after errors
    EXPECT_EQ(w().props().counters.lastcatno, 0);
    EXPECT_TRUE(last.showErrors);
    EXPECT_FALSE(last.offerImport);
    EXPECT_FALSE(last.listed);
    EXPECT_EQ(last.result, StepResult::Failed);
    EXPECT_EQ(last.fatalErr, c.fatal);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryScanErrors, ::testing::ValuesIn(ScanErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CategoryStepTest, AnErrorRowNamesTheLineOfItsRecord) {
    chooseList("NFood\n^\nNfood\n^\n");
    scan();
    ASSERT_EQ(w().workspace().wkerrlog.size(), 1);
    EXPECT_EQ(w().workspace().wkerrlog[0].line, 4);  // the header is line 1
}

TEST_F(CategoryStepTest, CodeLongerThan32SetsFatalErr) {
    chooseList("N" + TooLong.toUtf8() + "\n^\n");
    scan();
    EXPECT_TRUE(last.fatalErr);
    EXPECT_EQ(last.result, StepResult::Failed);
}

TEST_F(CategoryStepTest, ErrorsLeftByTheWorkspaceBuildBlockEvenACleanList) {
    seed(1, "Food", 9);  // its parent 9 is not in catcodes
    chooseList("NDrink\n^\n");
    scan();

    EXPECT_EQ(errors(), std::vector<std::string>{"MyCATcodes1 | : | No Find for parent in CATCODES"});
    EXPECT_EQ(messages(), (std::vector<std::string>{ErrorsFound, ErrorsDetected}));
    EXPECT_EQ(staged({"Drink"}).catno, 0);
    EXPECT_TRUE(last.showErrors);
}

// --- linking aborted ---------------------------------------------------------------------------

struct LinkAbortCase {
    const char* name;
    QByteArray records;
    bool foreignParentRow;  // a staged AUTO row whose code is not Auto
    std::string message;
};

const LinkAbortCase LinkAbortCases[] = {
    {"EmptyLastLevel", "NFood:\n^\n", false, "Warning [?] Error Code 1: Processing aborted"},
    {"ParentNowhere", "NAuto:Fuel\n^\n", false, "Warning [?] Error Code 2: Processing aborted"},
    {"ParentWithOtherCode", "NAuto:Fuel\n^\n", true, "Warning [?] Error Code 3: Processing aborted"},
};

class CategoryLinkAborts : public CategoryStepTest, public ::testing::WithParamInterface<LinkAbortCase> {};

TEST_P(CategoryLinkAborts, EndTheStepWithRowsNumberedAndNothingMoreShown) {
    const LinkAbortCase& c = GetParam();
    chooseList(c.records);
    if (c.foreignParentRow) {
        QifCat odd;
        odd.existing = true;
        odd.catno = 40;
        odd.ucatcds = key({"Auto"});
        odd.catcd = "Car";
        w().workspace().addCategory(odd);
        w().props().counters.lastcatno = 40;
    }
    scan();

    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(errors().empty());
    const int first = c.foreignParentRow ? 41 : 1;
    EXPECT_EQ(w().workspace().qifcats.back().catno, first);
    EXPECT_EQ(w().workspace().qifcats.back().dadno, 0);
    EXPECT_EQ(w().props().counters.lastcatno, first);
    EXPECT_FALSE(isStaged({"UNCODED"}));
    EXPECT_EQ(last.result, StepResult::Failed);
    EXPECT_FALSE(last.listed);
    EXPECT_FALSE(last.offerImport);
    EXPECT_FALSE(last.showErrors);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryLinkAborts, ::testing::ValuesIn(LinkAbortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a Quicken file without a category list -------------------------------------------------

const QByteArray NoListFile = "!Type:Bank\nD1/31/05\nT-5.00\nPShop\n^\n";

TEST_F(CategoryStepTest, FileWithoutListStagesTheSpecialCategoriesAndHandsOnToTheClassStep) {
    choose(NoListFile);
    scan();

    EXPECT_EQ(messages(), std::vector<std::string>{SpecialsRequired});
    EXPECT_EQ(staged({"TRANSFER"}).catno, 1);
    EXPECT_EQ(staged({"BROKEN XFR"}).catno, 2);
    EXPECT_EQ(staged({"UNCODED"}).catno, 3);
    EXPECT_EQ(w().props().xfercatno, 2);
    EXPECT_EQ(w().props().UNCODcatno, 3);
    EXPECT_TRUE(last.done());
    EXPECT_TRUE(last.noList);
    EXPECT_TRUE(last.offerImport);
    EXPECT_FALSE(last.listed);
}

TEST_F(CategoryStepTest, FileWithoutListAndAllSpecialsInTheDatabaseOffersNoImport) {
    seedSpecials();
    choose(NoListFile);
    scan();

    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(last.noList);
    EXPECT_FALSE(last.offerImport);
    EXPECT_EQ(w().workspace().qifcats.size(), 3u);
    EXPECT_EQ(w().props().xfercatno, 2);
    EXPECT_EQ(w().props().UNCODcatno, 3);
    EXPECT_EQ(w().props().UNCODcatcd, "UNCODED");
}

// --- refusals ---------------------------------------------------------------------------------

TEST_F(CategoryStepTest, StepRefusesWhileItsImportWaitsOrAfterTheImport) {
    chooseList("NFood\n^\n");
    scan({.importOffered = true});
    EXPECT_EQ(last.result, StepResult::Refused);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "Information [i] Click the Import button to add your new Categories to Tallivar"});
    scan({.alreadyImported = true});
    EXPECT_EQ(last.result, StepResult::Refused);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [i] Categories have already been imported from this file"});
    EXPECT_FALSE(isStaged({"Food"}));
    EXPECT_EQ(w().run().bankno, 0);
}

// --- MS Money -------------------------------------------------------------------------------

TEST_F(CategoryStepTest, MsMoneyRepairsDatesDerivesAndReportsAnomalies) {
    choose("!Type:Bank\nD1/31'05\nT-5.00\nL\n^\n", QifSource::MsMoney);
    scan();

    EXPECT_EQ(w().qifdata()->text(2), "D1/31/05");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  NoNewRecords, SpecialsRequired,
                  "Warning [?] Anomalies were detected.\nClick the MessageLog button for details\n\n"
                  "You may continue with the import"}));
    EXPECT_TRUE(last.showMessageLog);
    EXPECT_TRUE(last.offerImport);
    EXPECT_EQ(w().props().UNCODcatno, 3);
}

TEST_F(CategoryStepTest, MsMoneyErrorsStopBeforeTheSpecialCategories) {
    choose("!Type:Bank\nD1/31/05\nT-5.00\nLGifts[Savings]\n^\n", QifSource::MsMoney);
    scan();

    ASSERT_FALSE(last.messages.empty());
    EXPECT_EQ(shown(last.messages.back()), ErrorsDetected);
    EXPECT_TRUE(last.showErrors);
    EXPECT_FALSE(isStaged({"UNCODED"}));
    EXPECT_FALSE(last.offerImport);
}
