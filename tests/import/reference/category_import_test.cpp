#include "data/tallivar_error.h"
#include "support/reference_run.h"

namespace {

struct CategoryImportTest : ReferenceRunFixture {
    // A category of the database; dadno < 0 leaves out its structure row.
    void seed(int catno, const QString& code, int dadno, const QString& desc = {}) {
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.catde = desc;
        c.inorex = QStringLiteral("E");
        c.active = true;
        books().add(c);
        // Parent 0 still writes a row, which makes the category top-level; a negative number is
        // the only way to get a category with no place at all.
        if (dadno >= 0) books().add(CatStru{0, dadno, catno});
    }
    // Gives the parent and child number of each live structure row in the order liveRows returns
    // them, so the comparisons below also fix the order in which rows were written.
    std::vector<std::pair<int, int>> structure() {
        std::vector<std::pair<int, int>> out;
        for (const CatStru& s : books().liveRows<CatStru>()) out.emplace_back(s.dadno, s.catno);
        return out;
    }
};

// What a new catcodes row must hold; every field the import does not set stays empty.
struct ExpectedCat {
    int catno;
    const char* catcd;
    const char* catde;
    const char* taxrelated;
    const char* inorex;
    qint64 budgetCents;
};

// Compares one imported row field by field. The trace adds the code to a failure, since the loop
// calls this for several rows.
void expectRow(const CatCode& c, const ExpectedCat& e) {
    SCOPED_TRACE(e.catcd);
    EXPECT_EQ(c.catno, e.catno);
    EXPECT_EQ(c.catcd, e.catcd);
    EXPECT_EQ(c.catde, e.catde);
    EXPECT_EQ(c.taxrelated, e.taxrelated);
    EXPECT_EQ(c.inorex, e.inorex);
    EXPECT_EQ(c.budgetam.cents(), e.budgetCents);
    EXPECT_EQ(c.taxinfo, "");
    EXPECT_FALSE(c.moneyrec);
    EXPECT_EQ(c.accgrpcd, 0);
    EXPECT_EQ(c.usercode, 0);
    EXPECT_TRUE(c.active);
    EXPECT_FALSE(c.maincd);
}

}  // namespace

TEST_F(CategoryImportTest, WritesEveryNewRowAndAStructureRowForEachCategoryLackingOne) {
    start();
    seed(4, "Books", 0);
    seed(5, "Novels", 4);
    seed(6, "Orphan", -1);  // in the database without a place in the hierarchy
    takeFixture("category_import.qif");
    ASSERT_TRUE(scan().offerImport);

    const ReferenceImported imported = importCategories();

    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [?] 5 New Categories have been added to your Tallivar database"});
    const std::vector<CatCode> codes = books().liveRows<CatCode>();
    ASSERT_EQ(codes.size(), 8u);
    const ExpectedCat expected[] = {
        {7, "Food", "Groceries", "1099", "I", 120000},
        {8, "Dining", "Eating out", "", "E", 0},
        {9, "TRANSFER", "Transfers between accounts", "", "", 0},
        {10, "BROKEN XFR", "BROKEN XFR", "", "", 0},
        {11, "UNCODED", "Uncoded transactions", "", "", 0},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) expectRow(codes[3 + i], expected[i]);
    // The referenced database category kept its own values.
    EXPECT_EQ(codes[1].catde, "");
    EXPECT_TRUE(codes[1].budgetam.isZero());

    // Books:Novels had its pair already; Orphan becomes a top-level category.
    EXPECT_EQ(structure(), (std::vector<std::pair<int, int>>{
                               {0, 4}, {4, 5}, {0, 6}, {0, 7}, {7, 8}, {0, 9}, {0, 10}, {0, 11}}));
    for (const QifCat& c : ws().qifcats) EXPECT_TRUE(c.existing) << c.catcd.toStdString();
    EXPECT_EQ(imported.written, 5);
}

TEST_F(CategoryImportTest, FileWithoutListImportsTheThreeSpecialCategoriesAtTopLevel) {
    start();
    take("!Type:Bank\nD31/01/2005\nT-5.00\n^\n");
    scan();

    importCategories();

    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [?] 3 New Categories have been added to your Tallivar database"});
    const std::vector<CatCode> codes = books().liveRows<CatCode>();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].catcd, "TRANSFER");
    EXPECT_EQ(codes[1].catcd, "BROKEN XFR");
    EXPECT_EQ(codes[2].catcd, "UNCODED");
    EXPECT_EQ(structure(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}}));
}

TEST_F(CategoryImportTest, NothingNewSaysSoLeavesTheFlagClearAndStillPlacesAnUnplacedCategory) {
    start();
    seed(1, "TRANSFER", 0);
    seed(2, "BROKEN XFR", 0);
    seed(3, "UNCODED", 0);
    seed(4, "Orphan", -1);
    take("!Type:Bank\nD31/01/2005\nT-5.00\n^\n");

    EXPECT_EQ(importCategories().written, 0);

    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Information [?] NO New Categories were added to your Tallivar database"});
    EXPECT_EQ(w().database().rawCount("catcodes"), 4);
    EXPECT_EQ(structure(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
}

TEST_F(CategoryImportTest, FailureHalfWayLeavesBothTablesAndTheStagedRowsAsTheyWere) {
    start();
    seed(4, "Books", 0);
    takeFixture("category_import.qif");
    scan();
    // Food (5) and its structure row are written before Dining's structure row is refused.
    w().database().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON catstru WHEN NEW.catno = 6 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    lastMessages.clear();

    EXPECT_THROW(importCategories(), TallivarError);

    EXPECT_EQ(w().database().rawCount("catcodes"), 1);
    EXPECT_EQ(structure(), (std::vector<std::pair<int, int>>{{0, 4}}));
    for (const QifCat& c : ws().qifcats) EXPECT_EQ(c.existing, c.catcd == "Books") << c.catcd.toStdString();
    EXPECT_TRUE(lastMessages.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}
