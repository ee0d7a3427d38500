// How the main screen shows the outcome of the category step: the controls it offers, the
// class step it starts by itself, and the Show Categories window.

#include <gtest/gtest.h>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "models/steps.h"
#include "support/reference_fixture.h"

namespace {

const QByteArray NoListFile = "!Type:Bank\nD1/31/05\nT-5.00\nPShop\n^\n";

struct CategoryStepModelTest : ReferenceStepFixture {
    // A category in the database before the file is chosen.
    void seed(int catno, const QString& code) {
        auto db = Database::open(home.path());
        Bookkeeping bk(*db);
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.taxrelated = QStringLiteral("DB");
        c.inorex = QStringLiteral("I");
        c.active = true;
        bk.add(c);
        bk.add(CatStru{0, 0, catno});
    }
    void choose(const QByteArray& qif) {
        start();
        take(qif);
    }
};

}  // namespace

TEST_F(CategoryStepModelTest, CleanListOffersItsRowsTheImportAndTheClassStep) {
    choose("!Type:Cat\nNFood\n^\n!Type:Bank\nD1/31/05\nT-5.00\n^\n");
    runCategoriesStep(w());

    EXPECT_TRUE(visible("cmdShowCats"));
    EXPECT_TRUE(visible("cmdCLS"));
    EXPECT_TRUE(visible("cmdImportCA"));
    EXPECT_FALSE(visible("cmdShowErrs"));
    EXPECT_FALSE(visible("lblformhead7"));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(CategoryStepModelTest, FileWithoutListStartsTheClassStepWhichGoesOnToTheAccounts) {
    choose(NoListFile);
    runCategoriesStep(w());

    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].text,
              "3 special categories are required and will be created\n\n"
              "Click the Import button to add the Required Categories to Tallivar");
    EXPECT_TRUE(visible("cmdImportCA"));
    EXPECT_FALSE(visible("lblformhead7"));
    EXPECT_TRUE(visible("cmdCLS"));
    // The class step ran by itself: a file without a class list goes on to the accounts.
    EXPECT_TRUE(visible("lblformhead9"));
    EXPECT_TRUE(visible("cmdAccount"));
}

TEST_F(CategoryStepModelTest, FileWithoutListAndAllSpecialsInTheDatabaseShowsTheNoNewNotice) {
    seed(1, "TRANSFER");
    seed(2, "BROKEN XFR");
    seed(3, "UNCODED");
    choose(NoListFile);
    runCategoriesStep(w());

    EXPECT_FALSE(visible("cmdImportCA"));
    EXPECT_TRUE(visible("lblformhead7"));
    EXPECT_EQ(w().state().text("lblformhead7"), "No NEW Category records in this file");
    EXPECT_TRUE(visible("cmdCLS"));
    EXPECT_TRUE(visible("cmdAccount"));
}

TEST_F(CategoryStepModelTest, ScanErrorsShowTheErrorLogButtonAndOfferNothing) {
    choose("!Type:Cat\nN" + QByteArray(33, 'x') + "\n^\n!Type:Bank\nD1/31/05\nT-5.00\n^\n");
    runCategoriesStep(w());

    EXPECT_TRUE(visible("cmdShowErrs"));
    EXPECT_FALSE(visible("cmdImportCA"));
    EXPECT_FALSE(visible("cmdShowCats"));
}

TEST_F(CategoryStepModelTest, ShowCategoriesBrowsesEveryStagedRowInPathKeyOrder) {
    choose(NoListFile);
    showCategories(w());
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Information [?] There are no records staged for processing"});
    EXPECT_TRUE(dialogs.browsed.empty());

    seed(1, "Zoo");
    choose("!Type:Cat\nNZoo:Ape\nB1,5\n^\nNBooks\n^\n!Type:Bank\nD1/31/05\nT-5.00\n^\n");
    runCategoriesStep(w());
    showCategories(w());

    ASSERT_EQ(dialogs.browsed.size(), 1u);
    const BrowseTable& t = dialogs.browsed[0];
    EXPECT_EQ(t.columns, QStringList({"existing", "dadno", "catno", "ucatcds", "dadcd", "catcd", "catde",
                                      "taxrelated", "inorex", "budgetam", "taxinfo", "moneyrec"}));
    QStringList order;
    for (int r = 0; r < t.rowCount; ++r) order << t.cell(r, 5);
    EXPECT_EQ(order, QStringList({"Books", "BROKEN XFR", "TRANSFER", "UNCODED", "Zoo", "Ape"}));
    EXPECT_EQ(t.cell(4, 0), "Yes");
    EXPECT_EQ(t.cell(5, 0), "No");
    EXPECT_EQ(t.cell(5, 1), "1");
    EXPECT_EQ(t.cell(5, 2), "2");
    EXPECT_EQ(t.cell(5, 9), "15.00");
}
