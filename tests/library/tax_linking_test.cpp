#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/tallivar_error.h"
#include "library/tax_linking.h"
#include "support/recording_dialogs.h"
#include "support/table_snapshot.h"

namespace {

// These are values of taxyrno in accgrps and catsxags, not calendar years; the date range is
// passed to PandLauto separately.
constexpr int TaxYear = 7;
constexpr int OtherTaxYear = 6;

// Categories 10 and 11 have groups in tax year 7; category 12 has one only in year 6.
struct TaxLinking : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    RecordingDialogs dialogs;
    // Not reset when a test empties the tables, so transaction numbers are not used twice within a
    // test.
    int nextTransno = 1;

    void SetUp() override {
        db->exec("INSERT INTO accgrps (accgrpcd, taxyrno) VALUES ('SALES', 7), ('RENT', 7), ('OLDRENT', 6)");
        db->exec(
            "INSERT INTO catsxags (taxyrno, catno, accgrpcd) VALUES (7, 10, 'SALES'), (7, 11, 'RENT'), "
            "(6, 11, 'OLDRENT'), (6, 12, 'OLDRENT')");
    }

    // A transaction of one element; returns the element's record number.
    qint64 element(QDate date, int catno, const QString& group, bool deleted = false) {
        Trans t;
        t.transno = nextTransno++;
        t.cheqdt = date;
        const qint64 trans = Bookkeeping(*db).add(t);
        // The mark goes on the transaction, not on its element: the element's own row stays live,
        // and PandLauto has to look at trans to leave it out.
        if (deleted) Bookkeeping(*db).markDeleted("trans", trans);
        ExpElt e;
        e.transno = t.transno;
        e.eltno = 1;
        e.catno = catno;
        const qint64 recno = Bookkeeping(*db).add(e);
        Statement s = db->prepare("UPDATE expelts SET accgrpcd = ?2 WHERE recno = ?1");
        s.bind(1, recno).bind(2, group).run();
        return recno;
    }
    QString groupOf(qint64 recno) {
        Statement s = db->prepare("SELECT accgrpcd FROM expelts WHERE recno = ?1");
        s.bind(1, recno);
        s.step();
        return s.text(0);
    }
};

TEST_F(TaxLinking, EachElementIsLinkedKeptOrRelinkedAsItsGroupAndTheOverwriteFlagSay) {
    struct Case {
        const char* what;
        int catno;
        const char* group;
        const char* withoutOverwrite;
        const char* withOverwrite;
    };
    const Case cases[] = {
        {"no group yet", 10, "", "SALES", "SALES"},
        {"a group of the tax year", 11, "SALES", "SALES", "RENT"},
        {"a group of another tax year", 11, "OLDRENT", "RENT", "RENT"},
        {"a group accgrps lacks", 10, "GONE", "SALES", "SALES"},
        {"a category without a group in the tax year", 12, "OLDRENT", "OLDRENT", "OLDRENT"},
        {"a category without any group", 13, "", "", ""},
    };
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "no overwrite");
        db->exec("DELETE FROM trans; DELETE FROM expelts;");
        dialogs.clear();
        std::vector<qint64> elements;
        for (const Case& c : cases) elements.push_back(element(QDate(2024, 5, 1), c.catno, c.group));

        const TaxLinkCounts counts =
            PandLauto(*db, dialogs, TaxYear, QDate(2024, 4, 6), QDate(2025, 4, 5), overwrite);

        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(groupOf(elements[i]), overwrite ? cases[i].withOverwrite : cases[i].withoutOverwrite);
        }
        EXPECT_EQ(counts.linked, overwrite ? 4 : 3);
        EXPECT_EQ(counts.redundant, overwrite ? 0 : 2);
        EXPECT_EQ(counts.prelinked, overwrite ? 0 : 1);
        EXPECT_EQ(counts.refreshed, overwrite ? 3 : 0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, "Processing status report");
        EXPECT_EQ(dialogs.last().icon, Icon::Information);
        EXPECT_EQ(dialogs.last().text,
                  overwrite
                      ? "Finished...\n\n4 Transaction elements were linked to Tax Accounting Categories\n"
                        "3 pre-linked Transactions were refreshed"
                      : "Finished...\n\n3 Transaction elements were linked to Tax Accounting Categories\n"
                        "2 redundant Transaction elements were unlinked\n"
                        "1 pre-linked Transactions were NOT changed");
    }
}

TEST_F(TaxLinking, OnlyLiveTransactionsOfTheRangeAreLinked) {
    const qint64 before = element(QDate(2024, 4, 5), 10, "");
    const qint64 first = element(QDate(2024, 4, 6), 10, "");
    const qint64 last = element(QDate(2025, 4, 5), 11, "");
    const qint64 after = element(QDate(2025, 4, 6), 10, "");
    const qint64 deleted = element(QDate(2024, 6, 1), 10, "", true);
    const qint64 undated = element(QDate(), 10, "");

    const TaxLinkCounts counts =
        PandLauto(*db, dialogs, TaxYear, QDate(2024, 4, 6), QDate(2025, 4, 5), false);

    EXPECT_EQ(groupOf(first), "SALES");
    EXPECT_EQ(groupOf(last), "RENT");
    for (qint64 untouched : {before, after, deleted, undated}) EXPECT_EQ(groupOf(untouched), "");
    EXPECT_EQ(counts.linked, 2);
    // Only the linked count is above 0: the report holds nothing else.
    EXPECT_EQ(dialogs.last().text,
              "Finished...\n\n2 Transaction elements were linked to Tax Accounting Categories");
}

TEST_F(TaxLinking, AnEmptyRangeStillReports) {
    PandLauto(*db, dialogs, OtherTaxYear, QDate(2024, 4, 6), QDate(2025, 4, 5), true);
    EXPECT_EQ(dialogs.last().text,
              "Finished...\n\n0 Transaction elements were linked to Tax Accounting Categories");
}

TEST_F(TaxLinking, AFailureHalfWayLinksNothing) {
    element(QDate(2024, 5, 1), 10, "");
    const qint64 second = element(QDate(2024, 5, 2), 11, "");
    element(QDate(2024, 5, 3), 10, "");
    const QByteArray trigger = QStringLiteral(
                                   "CREATE TRIGGER refuse BEFORE UPDATE OF accgrpcd ON expelts WHEN "
                                   "NEW.recno = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(second)
                                   .toUtf8();
    db->exec(trigger.constData());
    const TableSnapshot before = tableSnapshot(*db, {"expelts"});

    EXPECT_THROW(PandLauto(*db, dialogs, TaxYear, QDate(2024, 4, 6), QDate(2025, 4, 5), false),
                 TallivarError);

    EXPECT_EQ(tableSnapshot(*db, {"expelts"}), before);
    EXPECT_TRUE(dialogs.messages.empty());  // no report of a run that did not happen
}

}  // namespace
