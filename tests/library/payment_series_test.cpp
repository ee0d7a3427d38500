#include <gtest/gtest.h>

#include "library/payment_series.h"

namespace {

// Turns whole currency units into Money, so units(350) is 35000 cents.
Money units(qint64 u) { return Money::fromCents(u * 100); }

TEST(PaymentSeries, EveryDateFallsOnTheFirstDatesDayOrTheMonthsLastDay) {
    struct Case {
        QDate first;
        int monthsLater;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},  // a leap year's February
        {QDate(2023, 1, 31), 1, QDate(2023, 2, 28)},  // a common year's
        {QDate(2024, 1, 31), 2, QDate(2024, 3, 31)},  // not pulled back by February
        {QDate(2024, 1, 31), 3, QDate(2024, 4, 30)},
        {QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), 13, QDate(2025, 3, 29)},
        {QDate(2023, 11, 15), 2, QDate(2024, 1, 15)},  // over the year's end
        {QDate(2024, 1, 31), 25, QDate(2026, 2, 28)},  // a step longer than a year
        {QDate(2024, 1, 31), 36, QDate(2027, 1, 31)},
        {QDate(2024, 3, 31), -1, QDate(2024, 2, 29)},
        {QDate(2024, 1, 15), -13, QDate(2022, 12, 15)},
        {QDate(), 1, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.monthsLater));
        EXPECT_EQ(seriesDate(c.first, c.monthsLater), c.expected);
    }
}

TEST(PaymentSeries, EdateIsTheDateOfTheLastPayment) {
    struct Case {
        QDate first;
        int payments;
        int monthsBetween;  // 0: edate
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2024, 1, 31), 1, 0, QDate(2024, 1, 31)},  {QDate(2024, 1, 31), 2, 0, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), 2, 0, QDate(2023, 2, 28)},  {QDate(2024, 1, 31), 3, 0, QDate(2024, 3, 31)},
        {QDate(2024, 1, 31), 2, 1, QDate(2024, 2, 29)},  {QDate(2024, 1, 31), 3, 3, QDate(2024, 7, 31)},
        {QDate(2024, 8, 31), 2, 18, QDate(2026, 2, 28)},  // more than twelve months between
        {QDate(2024, 8, 31), 3, 24, QDate(2028, 8, 31)}, {QDate(2024, 1, 31), 2, -1, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.payments) + " payments, " + std::to_string(c.monthsBetween) +
                     " months");
        EXPECT_EQ(
            c.monthsBetween == 0 ? edate(c.first, c.payments) : edate2(c.first, c.payments, c.monthsBetween),
            c.expected);
    }
}

// The two functions differ when the change falls on the first date: etotal pays all three at 150,
// giving 450, while etotal2 keeps the first payment at 100, giving 400. On a later payment's own
// day the new amount already counts in both. At fourteen months the payments fall on 15 January
// 2024, 15 March 2025 and 15 May 2026, so a change on 15 March 2025 gives 100 + 150 + 150, and one
// day later 100 + 100 + 150.
TEST(PaymentSeries, TotalsTakeTheNewAmountFromTheDateOfChange) {
    struct Case {
        const char* what;
        int payments;
        QDate change;
        int monthsBetween;  // 0: etotal
        qint64 expected;
    };
    // 15 January, 100 a payment, 150 from the change on.
    const Case cases[] = {
        {"etotal, change on 1 March", 3, QDate(2024, 3, 1), 0, 350},
        {"etotal2, change on 1 March", 3, QDate(2024, 3, 1), 1, 350},
        {"etotal, change on the first date", 3, QDate(2024, 1, 15), 0, 450},
        {"etotal2, change on the first date", 3, QDate(2024, 1, 15), 1, 400},
        {"etotal, change before the first date", 2, QDate(2023, 6, 1), 0, 300},
        {"etotal, change on a payment's day", 3, QDate(2024, 2, 15), 0, 400},
        {"etotal, no change", 3, QDate(), 0, 300},
        {"etotal2, every two months, change on 15 March", 3, QDate(2024, 3, 15), 2, 400},
        {"etotal2, every fourteen months", 3, QDate(2025, 3, 15), 14, 400},
        {"etotal2, every fourteen months, change between", 3, QDate(2025, 3, 16), 14, 350},
        {"etotal, one payment", 1, QDate(2024, 3, 1), 0, 100},
        {"etotal, no payment", 0, QDate(2024, 3, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDate first(2024, 1, 15);
        const Money got = c.monthsBetween == 0
                              ? etotal(first, c.payments, units(100), units(150), c.change)
                              : etotal2(first, c.payments, units(100), units(150), c.change, c.monthsBetween);
        EXPECT_EQ(got, units(c.expected));
    }
}

}  // namespace
