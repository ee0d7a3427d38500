#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "library/category_lookup.h"
#include "library/category_picks.h"
#include "support/recording_dialogs.h"

namespace {

TEST(CategoryPathFit, ThePathFitsItsColumn) {
    struct Case {
        QStringList codes;
        int width;
        const char* expected;
    };
    // A path that is too long keeps its leaf whole and gives up characters before it. The cut form
    // needs three more characters for ".." and ":", so a leaf of 30 in a width of 33 leaves
    // nothing to show in front. Five levels give only ":" and the leaf even where the path would
    // fit: "A:B:C:D:E" has 9 characters.
    const Case cases[] = {
        {{"Groceries"}, 33, "Groceries"},
        {{"Household", "Repairs", "Plumber"}, 33, "Household:Repairs:Plumber"},
        // Three levels that make 30 characters, and four that make exactly 33, fit whole.
        {{"Automobile", "Servicing", "Tyres-All"}, 33, "Automobile:Servicing:Tyres-All"},
        {{"Automobile", "Servicing", "Tyres", "Front"}, 33, "Automobile:Servicing:Tyres:Front"},
        // 40 characters with a leaf of 10: its first 20 characters, "..", ":" and the leaf.
        {{"Entertainment", "Subscriptions", "Newspapers"}, 33, "Entertainment:Subscr..:Newspapers"},
        {{"Entertainment", "Subscriptions", "Newspapers"}, 66, "Entertainment:Subscriptions:Newspapers"},
        // No room for a cut before a long leaf: ":" and the leaf.
        {{"Business", "Professional Fees And Expenses"}, 33, ":Professional Fees And Expenses"},
        {{"A", "B", "C", "D", "E"}, 33, ":E"},
        {{}, 33, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(':').toStdString());
        const QString fitted = fitCatPath(c.codes, c.width);
        EXPECT_EQ(fitted, c.expected);
        if (QString(c.expected).contains("..")) {
            // A cut path fills its column exactly: 20 characters, "..", ":" and a leaf of 10 make
            // 33.
            EXPECT_EQ(fitted.size(), c.width);
        }
    }
}

struct Categories : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Bookkeeping books{*db};
    RecordingDialogs dialogs;

    void category(int catno, const QString& code, std::optional<int> dadno, bool active = true,
                  bool maincd = false) {
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.active = active;
        c.maincd = maincd;
        c.inorex = QStringLiteral("E");
        books.add(c);
        if (dadno) books.add(CatStru{0, *dadno, catno});
    }
    // A tree of two branches and one category of its own.
    void tree() {
        category(1, "Auto", 0);
        category(2, "Fuel", 1);
        category(3, "Service", 1);
        category(4, "Tyres", 3);
        category(5, "food", 0);
    }
};

TEST_F(Categories, LookupRowsCarryTheirPathsInEveryForm) {
    tree();
    const CatLookup lookup = mkcatlookup(*db, dialogs);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(lookup.structureErrors + lookup.categoryErrors, 0);
    ASSERT_EQ(lookup.rows.size(), 5u);
    QStringList order;
    // Joins seq and code so that one comparison checks both the numbering from 1 and the order of
    // the rows.
    for (const CatLookupRow& r : lookup.rows) order << QStringLiteral("%1:%2").arg(r.seq).arg(r.catcd);
    EXPECT_EQ(order, (QStringList{"1:Auto", "2:Fuel", "3:Service", "4:Tyres", "5:food"}));
    const CatLookupRow* tyres = lookup.byCatno(4);
    ASSERT_NE(tyres, nullptr);
    EXPECT_EQ(tyres->tlacatno, 1);
    EXPECT_EQ(tyres->tlacatcd, "Auto");
    EXPECT_EQ(tyres->dadno, 3);
    // Each level is put in capitals and padded to 32 characters, so these three levels make 96 and
    // every level starts at a fixed offset.
    EXPECT_EQ(tyres->catstrfull, QString("AUTO").leftJustified(32) + QString("SERVICE").leftJustified(32) +
                                     QString("TYRES").leftJustified(32));
    EXPECT_EQ(tyres->catstring, "AUTO : SERVICE : TYRES");
    EXPECT_EQ(tyres->catstring8, "Auto:Service:Tyres");
    EXPECT_EQ(tyres->catcolumn8, "Auto:Service:Tyres");
    EXPECT_EQ(tyres->catcol4213, "Auto:Service:Tyres");
    EXPECT_EQ(tyres->inorex, "E");
    EXPECT_TRUE(tyres->active);
    // A top-level category is its own top-level ancestor and has parent 0.
    const CatLookupRow* food = lookup.byCatno(5);
    EXPECT_EQ(food->tlacatno, 5);
    EXPECT_EQ(food->dadno, 0);
    EXPECT_EQ(food->catstring, "FOOD");
    EXPECT_EQ(food->catstring8, "food");
}

TEST_F(Categories, ACategoryWhosePathCannotBeWalkedKeepsItsOwnCodeAndCountsAsAnError) {
    tree();
    category(6, "Bills", std::nullopt);  // no catstru row
    category(7, "Orphan", 99);           // a parent catcodes lacks
    category(8, "Ping", 9);              // a loop
    category(9, "Pong", 8);
    // Seven levels: one more than a path holds.
    for (int level = 0; level < 7; ++level)
        category(20 + level, QStringLiteral("L%1").arg(level), level ? 19 + level : 0);

    const CatLookup lookup = mkcatlookup(*db, dialogs);

    struct Case {
        int catno;
        const char* code;
    };
    for (const Case& c :
         {Case{6, "Bills"}, Case{7, "Orphan"}, Case{8, "Ping"}, Case{9, "Pong"}, Case{26, "L6"}}) {
        SCOPED_TRACE(c.code);
        const CatLookupRow* r = lookup.byCatno(c.catno);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->catcd, c.code);
        EXPECT_EQ(r->tlacatno, c.catno);
        EXPECT_EQ(r->tlacatcd, c.code);
        EXPECT_EQ(r->dadno, 0);
        EXPECT_EQ(r->catstring, QString(c.code).toUpper());
        EXPECT_EQ(r->catstring8, c.code);
        EXPECT_EQ(r->catcolumn8, c.code);
        EXPECT_EQ(r->catcol4213, c.code);
        EXPECT_EQ(r->catstrfull, QString(c.code).toUpper().leftJustified(32));
    }
    EXPECT_EQ(lookup.byCatno(25)->catstring8, "L0:L1:L2:L3:L4:L5");  // six levels are a path
    EXPECT_EQ(lookup.byCatno(25)->catcolumn8, ":L5");
    EXPECT_EQ(lookup.structureErrors, 4);
    EXPECT_EQ(lookup.categoryErrors, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().text,
              "There are critical errors in your Category files\n\n"
              "These files should be fixed before proceeding with an import");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
}

TEST_F(Categories, FillCDSListsEveryPathAndFindsTheTransferCategories) {
    tree();
    category(10, "TRANSFER", 0);
    category(11, "Broken Xfr", 1);
    // Category 11 lies under Auto and is still found as xfrbrokno, so this search covers all
    // levels, unlike the one of fillCATS.
    const CdsList cds = fillCDS(mkcatlookup(*db, dialogs));
    QStringList paths;
    for (const CdsRow& r : cds.cds) {
        paths << r.catstring;
        EXPECT_EQ(r.catstring2, r.catstring);
        EXPECT_FALSE(r.picked);
    }
    // Sorted by the path in capitals, not by number: category 11 comes right after its parent, and
    // FOOD before TRANSFER.
    EXPECT_EQ(paths, (QStringList{"AUTO", "AUTO : BROKEN XFR", "AUTO : FUEL", "AUTO : SERVICE",
                                  "AUTO : SERVICE : TYRES", "FOOD", "TRANSFER"}));
    EXPECT_EQ(cds.xfercatno, 10);
    EXPECT_EQ(cds.xfrbrokno, 11);
}

TEST_F(Categories, FillCATSListsTheActiveTopLevelAndFindsTheDefault) {
    tree();
    category(10, "TRANSFER", 0);
    category(11, "Broken Xfr", 1);      // not at the top level: no transfer category of cats
    category(12, "Hobbies", 0, false);  // inactive
    category(13, "Default", 5, true, true);
    const CatsList cats = fillCATS(*db);
    QStringList rows;
    for (const CatsRow& r : cats.cats) rows << QStringLiteral("%1 %2").arg(r.catcd).arg(r.catno);
    EXPECT_EQ(rows, (QStringList{"Auto 1", "TRANSFER 10", "food 5"}));
    EXPECT_EQ(cats.cats.front().recno, 1);
    EXPECT_EQ(cats.defxcatno, 13);
    EXPECT_EQ(cats.defxcatcd, "Default");
    EXPECT_EQ(cats.xfercatno, 10);
    EXPECT_EQ(cats.xfrbrokno, 0);
}

TEST_F(Categories, EmptyTablesGiveThePlaceholderRows) {
    const CatsList cats = fillCATS(*db);
    ASSERT_EQ(cats.cats.size(), 1u);
    EXPECT_EQ(cats.cats[0].catcd, "No categories");
    // Both placeholder rows carry 9999999 as catno, so code that uses a picked row has to expect
    // this number where no category exists.
    EXPECT_EQ(cats.cats[0].catno, 9999999);
    EXPECT_EQ(cats.cats[0].recno, 0);
    const CdsList cds = fillCDS(mkcatlookup(*db, dialogs));
    ASSERT_EQ(cds.cds.size(), 1u);
    EXPECT_EQ(cds.cds[0].catstring, "No Categories have been set up yet");
    EXPECT_EQ(cds.cds[0].catno, 9999999);
    // In a real row catstring2 repeats catstring; in the placeholder it stays empty.
    EXPECT_EQ(cds.cds[0].catstring2, "");
    EXPECT_TRUE(dialogs.messages.empty());
    // Takes no database, so its two entries are there even with empty tables.
    const auto ttyp = fillTTYP();
    ASSERT_EQ(ttyp.size(), 2u);
    EXPECT_EQ(ttyp[0], (std::pair<QString, QString>{"Debit", "D"}));
    EXPECT_EQ(ttyp[1], (std::pair<QString, QString>{"Credit", "C"}));
}

}  // namespace
