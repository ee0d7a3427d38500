#include <gtest/gtest.h>

#include <QByteArrayList>

#include "data/staged_transactions.h"
#include "support/staged_tables.h"

namespace {

NewTran dated(const QDate& date, QByteArrayView cheqno, int transno) {
    NewTran t;
    t.transno = transno;
    t.cheqdt = date;
    t.cheqno = cheqno;
    return t;
}

std::vector<int> transnosByDate(const StagedTransactions& staged) {
    std::vector<int> order;
    staged.forEachSummaryByDate([&](const NewTran& t) { order.push_back(t.transno); });
    return order;
}

}  // namespace

TEST(StagedTransactions, RowsReadBackFieldByFieldUnderTheirNumbers) {
    StagedTransactions staged;
    EXPECT_TRUE(staged.empty());
    EXPECT_FALSE(staged.transaction(1));
    EXPECT_EQ(staged.highestTransno(), 0);

    NewTran t{.transno = 41,
              .xferfrom = 7,
              .beginrec = 12,
              .doit = true,
              .transferec = true,
              .wasanOBrec = true,
              .plusminus = true,
              .cdate = "01/31/2005",
              .paidto = "Grocer",
              .desc2 = "",
              .AMOUNT = Money::fromCents(-12345),
              .cheqdt = QDate(2005, 1, 31),
              .effdt = QDate(),
              .cheqno = "101",
              .spenton = "Food",
              .expnotes = "Weekly",
              .cleared = "X",
              .xType = "D",
              .opngbalrec = true,
              .delflag = "P"};
    EXPECT_EQ(staged.add(t), 1);
    EXPECT_EQ(staged.add(dated(QDate(2005, 2, 1), "", 40)), 2);
    const NewElt e{.transno = 41,
                   .eltno = 2,
                   .catno = 9,
                   .xferfrom = 7,
                   .tagnum = 5,
                   .transferec = true,
                   .opngbalrec = true,
                   .cheqno = "101",
                   .catcd = "Food",
                   .classcd = "Home",
                   .paidto = "Grocer",
                   .AMOUNT = Money::fromCents(2345),
                   .spenton = "Bread",
                   .expnotes = "Split"};
    EXPECT_EQ(staged.add(e), 1);
    EXPECT_EQ(staged.add(NewTag{41, 2, 5}), 1);

    t.recno = 1;
    const NewTran back = *staged.transaction(1);
    EXPECT_EQ(std::tie(back.transno, back.xferfrom, back.beginrec, back.recno),
              std::tie(t.transno, t.xferfrom, t.beginrec, t.recno));
    EXPECT_EQ(
        (std::vector<bool>{back.doit, back.transferec, back.wasanOBrec, back.plusminus, back.opngbalrec}),
        (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ((std::vector<QByteArrayView>{back.cdate, back.paidto, back.desc2, back.cheqno, back.spenton,
                                           back.expnotes, back.cleared, back.xType, back.delflag}),
              (std::vector<QByteArrayView>{t.cdate, t.paidto, t.desc2, t.cheqno, t.spenton, t.expnotes,
                                           t.cleared, t.xType, t.delflag}));
    EXPECT_EQ(back.AMOUNT, t.AMOUNT);
    EXPECT_EQ(back.cheqdt, t.cheqdt);
    EXPECT_FALSE(back.effdt.isValid());

    // A summary is the head of the row: the rest stays empty.
    std::vector<NewTran> summaries;
    staged.forEachSummary([&](const NewTran& r) { summaries.push_back(r); });
    ASSERT_EQ(summaries.size(), 2u);
    const NewTran& sb = summaries[0];
    EXPECT_EQ(std::tie(sb.recno, sb.transno, sb.cheqdt, sb.AMOUNT, sb.xType, sb.cleared, sb.delflag,
                       sb.cheqno, sb.opngbalrec, sb.wasanOBrec),
              std::tie(t.recno, t.transno, t.cheqdt, t.AMOUNT, t.xType, t.cleared, t.delflag, t.cheqno,
                       t.opngbalrec, t.wasanOBrec));
    EXPECT_EQ((std::vector<QByteArrayView>{sb.cdate, sb.paidto, sb.spenton, sb.expnotes}),
              (std::vector<QByteArrayView>(4)));
    EXPECT_EQ(sb.xferfrom, 0);
    EXPECT_EQ(summaries[1].transno, staged.summary(2)->transno);

    const NewElt eb = stagedElements(staged).at(0);
    EXPECT_EQ(std::tie(eb.transno, eb.eltno, eb.catno, eb.xferfrom, eb.tagnum, eb.transferec, eb.opngbalrec),
              std::tie(e.transno, e.eltno, e.catno, e.xferfrom, e.tagnum, e.transferec, e.opngbalrec));
    EXPECT_EQ(
        (std::vector<QByteArrayView>{eb.cheqno, eb.catcd, eb.classcd, eb.paidto, eb.spenton, eb.expnotes}),
        (std::vector<QByteArrayView>{e.cheqno, e.catcd, e.classcd, e.paidto, e.spenton, e.expnotes}));
    EXPECT_EQ(eb.AMOUNT, e.AMOUNT);
    EXPECT_EQ(eb.recno, 1);
    const NewTag tag = stagedTags(staged).at(0);
    EXPECT_EQ(std::tie(tag.transno, tag.eltno, tag.tagnum, tag.recno),
              std::tie(e.transno, e.eltno, e.tagnum, tag.recno));

    EXPECT_EQ(staged.transactionCount(), 2);
    EXPECT_EQ(staged.elementCount(), 1);
    EXPECT_EQ(staged.tagCount(), 1);
    EXPECT_EQ(staged.highestTransno(), 41);

    staged.setDisposition(1, "", "D", false, true);
    const NewTran decided = *staged.transaction(1);
    EXPECT_EQ(std::tie(decided.cleared, decided.delflag, decided.opngbalrec, decided.wasanOBrec),
              std::make_tuple(QByteArrayView(""), QByteArrayView("D"), false, true));
    EXPECT_EQ(std::tie(decided.paidto, decided.AMOUNT), std::tie(t.paidto, t.AMOUNT));
    EXPECT_EQ(staged.transaction(2)->transno, 40);  // the other row is left alone

    staged.clear();
    EXPECT_TRUE(staged.empty());
    EXPECT_TRUE(stagedElements(staged).empty());
    EXPECT_EQ(staged.add(dated(QDate(2005, 3, 1), "", 1)), 1);  // numbering starts again
}

TEST(StagedTransactions, DateOrderPutsUndatedRowsFirstAndComparesChequeNumbersAsText) {
    StagedTransactions staged;
    staged.add(dated(QDate(2005, 1, 20), "9", 1));
    staged.add(dated(QDate(2005, 1, 20), "10", 2));
    staged.add(dated(QDate(2004, 12, 31), "500", 3));
    staged.add(dated(QDate(), "7", 4));
    staged.add(dated(QDate(2005, 1, 20), "10", 5));  // a tie keeps the staging order
    staged.add(dated(QDate(2005, 1, 3), "", 6));
    // The undated row 4 leads, then come 3 (2004-12-31) and 6 (2005-01-03). The other three share
    // 2005-01-20, where "10" sorts before "9" as text, so 2 and 5 precede 1.
    EXPECT_EQ(transnosByDate(staged), (std::vector<int>{4, 3, 6, 2, 5, 1}));
}

// The compact storage: texts short enough to sit in the row, texts kept once, a text longer
// than a block of texts, characters beyond ASCII, and rows past the first block of rows; a row
// that grows moves without disturbing its neighbours.
TEST(StagedTransactions, EveryTextReadsBackAsStagedWhereverTheStorageKeepsIt) {
    const QByteArrayList texts = {"",
                                  "X",
                                  "123456",
                                  "1234567",
                                  "Opening Balance",
                                  QStringLiteral("Café Ünïcode €").toUtf8(),
                                  QStringLiteral("😀 emoji").toUtf8(),
                                  "Memo " + QByteArray(40, 'm'),
                                  "Food:Groceries" + QByteArray(18, ' ')};
    const QByteArray longer(100000, 'L');  // more than a block of texts holds
    constexpr int Rows = 40000;            // more than one block of rows
    StagedTransactions staged;
    std::vector<NewTran> written;
    for (int i = 0; i < Rows; ++i) {
        NewTran t = dated(QDate(2001, 1, 1).addDays(i % 400), texts[i % 9], i + 1);
        t.paidto = texts[(i + 3) % 9];
        t.spenton = i % 5000 == 7 ? QByteArrayView(longer) : QByteArrayView(texts[(i + 5) % 9]);
        t.AMOUNT = Money::fromCents((i % 2 ? -1 : 1) * qint64{i} * 1000003);
        t.effdt = i % 3 ? t.cheqdt : QDate(1999, 12, 31);
        t.beginrec = 8 * i + 1;
        written.push_back(t);
        staged.add(t);
        staged.add(NewElt{.transno = i + 1,
                          .eltno = 1,
                          .catcd = texts[(i + 7) % 9],
                          .paidto = t.paidto,
                          .AMOUNT = t.AMOUNT,
                          .spenton = t.spenton});
    }
    const auto same = [](const NewTran& a, const NewTran& b) {
        return std::tie(a.transno, a.cheqno, a.paidto, a.spenton, a.AMOUNT, a.cheqdt, a.effdt, a.beginrec) ==
               std::tie(b.transno, b.cheqno, b.paidto, b.spenton, b.AMOUNT, b.cheqdt, b.effdt, b.beginrec);
    };
    std::vector<NewTran> back = stagedTransactions(staged);
    ASSERT_EQ(back.size(), written.size());
    for (int i = 0; i < Rows; ++i) ASSERT_TRUE(same(back[i], written[i])) << "row " << i + 1;
    const std::vector<NewElt> elements = stagedElements(staged);
    ASSERT_EQ(elements.size(), size_t{Rows});
    EXPECT_EQ(elements[Rows - 1].catcd, texts[(Rows - 1 + 7) % 9]);
    EXPECT_EQ(elements[12].paidto, written[12].paidto);

    // A disposition that lengthens a row moves it; its neighbours stay as they were.
    staged.setDisposition(100, "X", "D", true, true);
    const NewTran decided = *staged.transaction(100);
    EXPECT_EQ(std::tie(decided.cleared, decided.delflag, decided.opngbalrec, decided.wasanOBrec),
              std::make_tuple(QByteArrayView("X"), QByteArrayView("D"), true, true));
    EXPECT_TRUE(same(decided, written[99]));
    EXPECT_TRUE(same(*staged.transaction(99), written[98]));
    EXPECT_TRUE(same(*staged.transaction(101), written[100]));

    EXPECT_EQ(staged.transactionNumbered(300)->paidto, written[299].paidto);
    EXPECT_EQ(staged.elementsOf(300).size(), 1u);
}

// Rows in no date order over many blocks: the date order is the one a plain stable sort by date,
// then by cheque number as bytes, gives, with numbers that share their first bytes, long ones,
// and numbers beyond ASCII.
TEST(StagedTransactions, DateOrderOfManyRowsOutOfOrderIsAStableSortByDateThenChequeBytes) {
    const QByteArray numbers[] = {"",      "9",         "10",         "100", "1000", "1001",
                                  "1002a", "100100100", "1001001001", "DEP", "EFT",  "ATM",
                                  "Ü1",    "Ü",         "10\xc3\xa9", "1"};
    constexpr int Rows = 30000;
    StagedTransactions staged;
    struct Row {
        QDate date;
        QByteArray cheqno;
        int transno;
    };
    std::vector<Row> rows;
    std::uint32_t draw = 12345;
    for (int i = 0; i < Rows; ++i) {
        draw = draw * 1103515245u + 12345u;
        const QDate date = draw % 50 == 0 ? QDate() : QDate(2001, 1, 1).addDays((draw >> 8) % 3000);
        const QByteArray& cheqno = numbers[(draw >> 20) % std::size(numbers)];
        staged.add(dated(date, cheqno, i + 1));
        rows.push_back({date, cheqno, i + 1});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.date != b.date) return !a.date.isValid() || (b.date.isValid() && a.date < b.date);
        return a.cheqno < b.cheqno;  // QByteArray compares as bytes, a shorter text first
    });
    std::vector<int> expected;
    for (const Row& r : rows) expected.push_back(r.transno);
    EXPECT_EQ(transnosByDate(staged), expected);
}

// Rows changed after their blocks were compressed, in many blocks at once so that the blocks
// read back by place are dropped and read again: every change is kept, by row and in a visit,
// and the rows around them are left alone.
TEST(StagedTransactions, ChangesToRowsInCompressedBlocksAreKept) {
    constexpr int Rows = 40000;
    StagedTransactions staged;
    KeptTexts kept;
    for (int i = 0; i < Rows; ++i) {
        NewTran t = dated(QDate(2003, 5, 1).addDays(i / 10), kept(QString::number(i % 1000)), i + 1);
        t.paidto = kept(QStringLiteral("Payee %1").arg(i % 300));
        t.cleared = i % 3 ? "X" : "";
        staged.add(t);
    }
    std::vector<QString> delflags(Rows);
    for (int i = 0; i < Rows; i += 97) {  // every block, in an order that keeps none resident
        const int recno = (i * 7919) % Rows + 1;
        delflags[static_cast<size_t>(recno - 1)] = "D";
        staged.setDisposition(recno, recno % 2 ? "X" : "*", "D", false, false);
    }
    // The texts of a row read now stay as they were while every other row is read and changed.
    const NewTran held = *staged.transaction(3);
    const std::vector<QByteArray> heldTexts = {held.cheqno.toByteArray(), held.paidto.toByteArray(),
                                               held.cleared.toByteArray(), held.xType.toByteArray()};
    staged.clearAllButOpeningBalances();
    EXPECT_EQ((std::vector<QByteArray>{held.cheqno.toByteArray(), held.paidto.toByteArray(),
                                       held.cleared.toByteArray(), held.xType.toByteArray()}),
              heldTexts);
    std::vector<NewTran> summaries;
    staged.forEachSummary([&](const NewTran& s) { summaries.push_back(s); });
    ASSERT_EQ(summaries.size(), size_t{Rows});
    for (int i = 0; i < Rows; ++i) {
        const NewTran& s = summaries[static_cast<size_t>(i)];
        ASSERT_EQ(std::make_tuple(s.transno, textOf(s.cleared), textOf(s.delflag)),
                  std::make_tuple(i + 1, QString("X"), delflags[static_cast<size_t>(i)]))
            << "row " << i + 1;
        const std::optional<NewTran> t = staged.transaction(Rows - i);
        ASSERT_EQ(textOf(t->paidto), QStringLiteral("Payee %1").arg((Rows - i - 1) % 300))
            << "row " << Rows - i;
    }
}
