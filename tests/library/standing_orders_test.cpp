#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "library/standing_orders.h"
#include "support/recording_dialogs.h"

namespace {

// Builds an order with payincrem 1, which the cases below show as one payment a month.
StandingOrder order(QDate first, int payments, bool repeating) {
    StandingOrder o;
    o.firstdate = first;
    o.payments = payments;
    o.repeating = repeating;
    o.payincrem = 1;
    return o;
}

// Joins the dates with spaces in ISO form. No dates give an empty text, which is what the cases
// without a due date expect.
QString datesText(const std::vector<QDate>& dates) {
    QStringList out;
    for (const QDate& d : dates) out << d.toString(Qt::ISODate);
    return out.join(' ');
}

TEST(StandingOrderDueDates, TableOfCases) {
    const QDate from2024(2024, 1, 1), to2024(2024, 12, 31);
    StandingOrder suspended = order(QDate(2024, 1, 10), 12, false);
    suspended.suspended = true;
    struct Case {
        const char* what;
        StandingOrder order;
        QDate from, to;
        const char* expected;
    };
    const auto withIncrement = [](StandingOrder o, int code) {
        o.payincrem = code;
        return o;
    };
    const Case cases[] = {
        {"a repeating 15th of three payments, started the year before", order(QDate(2023, 1, 15), 3, true),
         from2024, to2024, "2024-01-15 2024-02-15 2024-03-15"},
        {"a 15th over the year's end", order(QDate(2023, 11, 15), 3, false), from2024, to2024, "2024-01-15"},
        {"a 15th over the year's end, listed across it", order(QDate(2023, 11, 15), 3, false),
         QDate(2023, 12, 1), QDate(2024, 1, 31), "2023-12-15 2024-01-15"},
        {"a 31st in a leap year's February and the 30-day months", order(QDate(2024, 1, 31), 6, false),
         from2024, to2024, "2024-01-31 2024-02-29 2024-03-31 2024-04-30 2024-05-31 2024-06-30"},
        {"a 31st in a common year's February", order(QDate(2023, 1, 31), 3, false), QDate(2023, 1, 1),
         QDate(2023, 12, 31), "2023-01-31 2023-02-28 2023-03-31"},
        {"a 29 February repeating in a common year", order(QDate(2024, 2, 29), 2, true), QDate(2025, 1, 1),
         QDate(2025, 12, 31), "2025-02-28 2025-03-29"},
        {"yearly series of eighteen payments overlap: each date once", order(QDate(2024, 1, 10), 18, true),
         QDate(2025, 1, 1), QDate(2025, 3, 31), "2025-01-10 2025-02-10 2025-03-10"},
        {"a repeating order begun long ago", order(QDate(1990, 6, 30), 2, true), from2024, to2024,
         "2024-06-30 2024-07-30"},
        {"suspended", suspended, from2024, to2024, ""},
        {"payincrem 7", withIncrement(order(QDate(2024, 1, 10), 3, false), 7), from2024, to2024, ""},
        {"payincrem 8", withIncrement(order(QDate(2024, 1, 10), 3, false), 8), from2024, to2024, ""},
        {"payincrem 9", withIncrement(order(QDate(2024, 1, 10), 3, false), 9), from2024, to2024, ""},
        {"payincrem 6", withIncrement(order(QDate(2024, 1, 10), 1, false), 6), from2024, to2024,
         "2024-01-10"},
        {"no payments", order(QDate(2024, 1, 10), 0, true), from2024, to2024, ""},
        {"first due after the range", order(QDate(2025, 1, 1), 3, true), from2024, to2024, ""},
        {"a series that ended before the range", order(QDate(2023, 1, 15), 3, false), from2024, to2024, ""},
        {"the range's own ends included", order(QDate(2024, 1, 1), 12, false), QDate(2024, 3, 1),
         QDate(2024, 4, 1), "2024-03-01 2024-04-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(datesText(standingOrderDueDates(c.order, c.from, c.to)).toStdString(), c.expected);
    }
}

TEST(StandingOrderDueDates, GetAutoMOListsEveryOrderInTableOrderAndShowsTheList) {
    QTemporaryDir dir;
    const std::unique_ptr<Database> db = Database::open(dir.path());
    Bank bank;
    bank.bankno = 3;
    bank.bank_desc = QStringLiteral("Current Account");
    Bookkeeping(*db).add(bank);
    Statement add = db->prepare(
        "INSERT INTO STorders (stono, bankno, paidto, amount, xtype, suspended, payincrem, firstdate, "
        "payments, "
        "repeating) VALUES (?1, 3, ?2, ?3, 'D', ?4, 1, ?5, ?6, ?7)");
    add.bind(1, QStringLiteral("RENT"))
        .bind(2, QStringLiteral("Landlord"))
        .bind(3, qint64(65000))
        .bind(4, false);
    add.bind(5, QDate(2024, 1, 31)).bind(6, 12).bind(7, true).run();
    add.bind(1, QStringLiteral("GYM")).bind(2, QStringLiteral("Gym")).bind(3, qint64(2500)).bind(4, true);
    add.bind(5, QDate(2024, 1, 1)).bind(6, 12).bind(7, true).run();
    add.bind(1, QStringLiteral("TV")).bind(2, QStringLiteral("Licence")).bind(3, qint64(1325)).bind(4, false);
    add.bind(5, QDate(2024, 3, 5)).bind(6, 1).bind(7, false).run();

    RecordingDialogs dialogs;
    const std::vector<DueStandingOrder> due = getAutoMO(*db, dialogs, QDate(2024, 2, 1), QDate(2024, 3, 31));

    ASSERT_EQ(dialogs.browsed.size(), 1u);
    const BrowseTable& shown = dialogs.browsed.front();
    EXPECT_EQ(shown.title, "wfSODD");
    ASSERT_EQ(shown.rowCount, 3);
    QStringList rows;
    for (int r = 0; r < shown.rowCount; ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(shown.cell(r, 0), shown.cell(r, 1), shown.cell(r, 3), shown.cell(r, 5));
    EXPECT_EQ(rows,
              (QStringList{"29/02/2024 RENT Current Account 650.00", "31/03/2024 RENT Current Account 650.00",
                           "05/03/2024 TV Current Account 13.25"}));
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].order.paidto, "Landlord");
    EXPECT_EQ(due[0].sodate, QDate(2024, 2, 29));
}

}  // namespace
