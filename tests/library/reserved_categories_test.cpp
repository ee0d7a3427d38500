#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "library/reserved_categories.h"
#include "support/table_snapshot.h"

namespace {

const QStringList CategoryTables = {"catcodes", "catstru"};

struct SpecialCategories : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Bookkeeping books{*db};

    void category(int catno, const QString& code, bool deleted = false) {
        CatCode c;
        c.catno = catno;
        c.catcd = code;
        c.active = true;
        const qint64 recno = books.add(c);
        books.add(CatStru{0, 0, catno});
        if (deleted) books.markDeleted("catcodes", recno);
    }
    // "catno catcd catde active dadno" of every live category, in table order.
    QStringList categories() {
        QStringList out;
        Statement s = db->prepare(
            "SELECT c.catno, c.catcd, c.catde, c.active, s.dadno FROM catcodes c LEFT JOIN catstru s ON "
            "s.catno = "
            "c.catno AND s.deleted = 0 WHERE c.deleted = 0 ORDER BY c.recno");
        while (s.step())
            out << QStringLiteral("%1 %2|%3|%4|%5")
                       .arg(s.integer(0))
                       .arg(s.text(1), s.text(2))
                       .arg(s.integer(3))
                       .arg(s.isNull(4) ? QStringLiteral("none") : QString::number(s.integer(4)));
        return out;
    }
};

TEST_F(SpecialCategories, MissingOnesGetConsecutiveNumbersAfterTheHighestEverUsedAndAreAddedOnce) {
    category(50, "Food");
    category(60, "Old", true);  // deleted, its number still taken

    const TransferCategories xfr = mkCatXFRrecs(*db);
    const int uncoded = mkUNCODED(*db);

    // The deleted category 60 still counts as the highest number, so the new ones get 61, 62 and
    // 63 rather than starting at 51.
    EXPECT_EQ(xfr.xfercatno, 61);
    EXPECT_EQ(xfr.xfrbrokno, 62);
    EXPECT_EQ(uncoded, 63);
    const QStringList expected = {"50 Food||1|0", "61 TRANSFER|Transfers between accounts|1|0",
                                  "62 BROKEN XFR|BROKEN XFR|1|0", "63 UNCODED|Uncoded Transactions|1|0"};
    EXPECT_EQ(categories(), expected);

    // Taken once all three exist: the repeated calls must return the same numbers and leave both
    // tables identical.
    const TableSnapshot once = tableSnapshot(*db, CategoryTables);
    const TransferCategories again = mkCatXFRrecs(*db);
    EXPECT_EQ(mkUNCODED(*db), 63);
    EXPECT_EQ(again.xfercatno, 61);
    EXPECT_EQ(again.xfrbrokno, 62);
    EXPECT_EQ(tableSnapshot(*db, CategoryTables), once);
}

TEST_F(SpecialCategories, OneThatExistsInAnyLetterCaseIsKept) {
    // "Transfer" is accepted as TRANSFER and keeps its number 4 and its spelling. Only BROKEN XFR
    // is added, with the next number, 5.
    category(4, "Transfer");
    const TransferCategories xfr = mkCatXFRrecs(*db);
    EXPECT_EQ(xfr.xfercatno, 4);
    EXPECT_EQ(xfr.xfrbrokno, 5);
    EXPECT_EQ(categories(), (QStringList{"4 Transfer||1|0", "5 BROKEN XFR|BROKEN XFR|1|0"}));
}

TEST_F(SpecialCategories, AnEmptyTableStartsAtOne) {
    EXPECT_EQ(mkUNCODED(*db), 1);
    // UNCODED already holds 1, so TRANSFER gets 2 and BROKEN XFR 3.
    EXPECT_EQ(mkCatXFRrecs(*db).xfrbrokno, 3);
}

TEST_F(SpecialCategories, AFailureHalfWayAddsNeither) {
    category(7, "Food");
    db->exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON catcodes WHEN NEW.catcd = 'BROKEN XFR' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const TableSnapshot before = tableSnapshot(*db, CategoryTables);
    EXPECT_THROW(mkCatXFRrecs(*db), TallivarError);
    EXPECT_EQ(tableSnapshot(*db, CategoryTables), before);
}

}  // namespace
