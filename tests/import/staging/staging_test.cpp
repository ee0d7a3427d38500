#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/staging/staging.h"

namespace {

struct StagingFixture : ::testing::Test {
    // The folder comes first because members are destroyed in reverse order: the database must be
    // closed before its folder is removed. For the same reason db stands before bk, which is built
    // from it.
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Bookkeeping bk{*db};
    StagingWorkspace ws;
    StagingCounters counters;

    // A dadno of 0 puts the category at the top level. With withStructure false only the code is
    // stored, which gives a category that has no place in the tree.
    void category(int catno, const QString& code, int dadno, bool withStructure = true) {
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.catde = code + " description";
        c.active = true;
        bk.add(c);
        if (withStructure) bk.add(CatStru{0, dadno, catno});
    }
    // The reference points into ws.qifcats, so use it before the next mktempfils. A code that was
    // not staged throws, which fails the test instead of reading a wrong row.
    const QifCat& staged(const QString& code) {
        for (const QifCat& c : ws.qifcats)
            if (c.catcd == code) return c;
        throw std::runtime_error("not staged");
    }
};

// Builds the expected path key: each level padded to 32 characters, the whole to 192, which is
// room for six levels. "FOOD" alone is 4 letters and 188 spaces. Levels must be given from the top
// down and in capitals, as nothing here changes their case.
QString key(const QStringList& levels) {
    QString k;
    for (const QString& l : levels) k += l.leftJustified(32);
    return k.leftJustified(192);
}

}  // namespace

TEST_F(StagingFixture, EmptyDatabaseGivesEmptyTablesAndCountersAtZero) {
    EXPECT_EQ(mktempfils(ws, bk, counters), 0);
    EXPECT_TRUE(ws.qifcats.empty() && ws.qifClasses.empty() && ws.qifBANKS.empty());
    EXPECT_TRUE(ws.wkerrlog.isEmpty());
    EXPECT_EQ(counters.lastcatno, 0);
    EXPECT_EQ(counters.lasttagnum, 0);
    EXPECT_EQ(counters.lastbankno, 0);
}

TEST_F(StagingFixture, PreloadMarksRowsExistingWithPathKeysAndHighestNumbers) {
    category(4, "Food", 0);
    category(9, "Dining", 4);
    category(12, "Lunch", 9);
    // Number 40 is higher than 12, so counting the deleted row would show up in lastcatno.
    bk.markDeleted("catcodes", bk.add(CatCode{0, 40, "Gone"}));  // deleted: neither copied nor counted
    bk.add(TagCode{0, 7, "Business", "Business use", true});
    Bank b;
    b.bankno = 3;
    b.bank_desc = "Current";
    const qint64 recno = bk.add(b);

    EXPECT_EQ(mktempfils(ws, bk, counters), 0);
    EXPECT_EQ(counters.lastcatno, 12);
    EXPECT_EQ(counters.lasttagnum, 7);
    EXPECT_EQ(counters.lastbankno, 3);
    ASSERT_EQ(ws.qifcats.size(), 3u);
    EXPECT_TRUE(staged("Lunch").existing);
    EXPECT_EQ(staged("Food").ucatcds, key({"FOOD"}));
    EXPECT_EQ(staged("Lunch").ucatcds, key({"FOOD", "DINING", "LUNCH"}));
    EXPECT_EQ(staged("Lunch").dadno, 9);
    EXPECT_EQ(staged("Lunch").dadcd, "Dining");
    EXPECT_EQ(staged("Food").dadno, 0);
    // The lookup ignores case and trailing blanks. Dining was added second and gives 2, and the
    // single class below gives 1, so neither result is the catno or tagnum (9 and 7).
    EXPECT_EQ(ws.findCategory(CategoryKey::fromPath({"food", "dining "})), 2);
    EXPECT_FALSE(ws.findCategory(CategoryKey::fromPath({"food", "dining", "lunch", "x"})));
    EXPECT_EQ(ws.findClass("BUSINESS"), 1);
    ASSERT_EQ(ws.qifBANKS.size(), 1u);
    EXPECT_TRUE(ws.qifBANKS[0].existing);
    EXPECT_EQ(ws.qifBANKS[0].bankrecno, recno);
}

TEST_F(StagingFixture, TagCounterOnlyRisesWithinARun) {
    counters.lasttagnum = 15;  // given earlier in the run
    bk.add(TagCode{0, 7, "Business", "", true});
    mktempfils(ws, bk, counters);
    EXPECT_EQ(counters.lasttagnum, 15);
    counters.lastcatno = 30;  // the other counters start again from the database
    mktempfils(ws, bk, counters);
    EXPECT_EQ(counters.lastcatno, 0);
}

TEST_F(StagingFixture, DamagedStructureIsCountedAndLogged) {
    category(1, "Orphan", 0, false);  // no catstru entry: counted, not logged, top level
    category(2, "Child", 50);         // parent 50 missing from catcodes
    category(3, "Grand", 4);          // parent 4 missing from catcodes
    category(5, "Top", 0);
    category(6, "Middle", 7);                      // parent 7 has a code but no structure entry...
    bk.add(CatCode{0, 7, "Upper", "Upper desc"});  // ...which also counts for 7 itself

    const int critical = mktempfils(ws, bk, counters);
    EXPECT_EQ(critical, 5);
    EXPECT_EQ(staged("Orphan").ucatcds, key({"ORPHAN"}));
    EXPECT_EQ(staged("Orphan").dadno, 0);
    ASSERT_EQ(ws.wkerrlog.size(), 3);
    EXPECT_EQ(ws.wkerrlog[0].code, "MyCATcodes1");
    EXPECT_EQ(ws.wkerrlog[0].detail, ":Child description");
    EXPECT_EQ(ws.wkerrlog[0].detail2, "No Find for parent in CATCODES");
    EXPECT_EQ(ws.wkerrlog[1].code, "MyCATcodes1");
    EXPECT_EQ(ws.wkerrlog[2].code, "MyCATSTRU1");
    EXPECT_EQ(ws.wkerrlog[2].detail, "Upper desc");
    EXPECT_EQ(ws.wkerrlog[2].detail2, "No Find for parent in CATSTRU");
    EXPECT_EQ(criticalErrorsText(critical),
              "There are 5 critical errors in your Category files\n\n"
              "These files should be fixed before proceeding with an import");
}

TEST_F(StagingFixture, MissingParentOnALaterLevelNamesTheDirectParent) {
    category(2, "Dining", 50);
    category(3, "Lunch", 2);
    mktempfils(ws, bk, counters);
    ASSERT_EQ(ws.wkerrlog.size(), 2);
    // Lunch climbs to Dining, whose parent 50 is missing. The text before the colon is the level
    // already climbed to, padded to 32; for Dining itself, whose first step fails, that part is
    // empty.
    EXPECT_EQ(ws.wkerrlog[1].detail, QString("Dining").leftJustified(32) + ":Dining description");
}

TEST_F(StagingFixture, ParentLoopEndsTheClimbAsACriticalError) {
    category(1, "A", 3);
    category(2, "B", 1);
    category(3, "C", 2);  // A -> C -> B -> A
    const int critical = mktempfils(ws, bk, counters);
    EXPECT_EQ(critical, 3);
    EXPECT_EQ(staged("A").ucatcds.size(), 192);
    // The climb from A collects C, then B, and stops when B leads back to A, so the key reads from
    // the top B, C, A. Each of the three categories meets the loop once, hence 3 critical errors.
    EXPECT_EQ(staged("A").ucatcds, key({"B", "C", "A"}));
}

TEST(Make32, ThirtyTwoCharactersPassAndThirtyThreeAreLogged) {
    Log errors;
    const QString exact(32, 'x');
    EXPECT_EQ(make32("  " + exact + "  ", errors), exact);
    EXPECT_EQ(make32("Food", errors), QString("Food").leftJustified(32));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(make32(QString(33, 'y'), errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].code, "CATX32");
    EXPECT_EQ(errors[0].detail, QString(33, 'y'));
    EXPECT_EQ(errors[0].detail2, "This code has 33 characters<> Max of 32 characters expected");
}
