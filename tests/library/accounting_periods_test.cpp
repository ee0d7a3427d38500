#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/database.h"
#include "data/monthend_queries.h"
#include "library/accounting_periods.h"

namespace {

// An accounting year whose months end on the calendar's month ends, except March on the 28th.
MonthEndYear accountingYear(int year) {
    MonthEndYear y;
    y.acc_ccyy = year;
    for (int m = 1; m <= 12; ++m) {
        const QDate first(year, m, 1);
        // ends counts from 0, so March is ends[2]. Its early end on the 28th makes April run from
        // 29 March to 30 April.
        y.ends[static_cast<size_t>(m - 1)] = QDate(year, m, m == 3 ? 28 : first.daysInMonth());
    }
    return y;
}

struct AccountingPeriods : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());

    AccPerds periodsFrom(int firstaccyr) {
        // Added out of year order: the periods follow the years, not the rows.
        for (int year : {2024, 2022, 2023}) addMonthEndYear(*db, accountingYear(year));
        return mkaccperds(*db, firstaccyr);
    }
};

TEST_F(AccountingPeriods, TheFirstYearOnlyStartsTheNextYearsJanuary) {
    const AccPerds perds = periodsFrom(2022);
    // Three years are stored, but 2022 gives no periods of its own: 2 times 12 remain.
    ASSERT_EQ(perds.periods.size(), 24u);
    const AccPerd& jan23 = perds.periods.front();
    EXPECT_EQ(jan23.acc_ccyy, 2023);
    EXPECT_EQ(jan23.accmonth, 1);
    EXPECT_EQ(jan23.perddesc, "Jan");
    EXPECT_EQ(jan23.startdate, QDate(2023, 1, 1));
    EXPECT_EQ(jan23.enddate, QDate(2023, 1, 31));
    const AccPerd* apr24 = perds.byYearMonth(2024, 4);
    // byYearMonth gives a null pointer for a month without a period, hence the ASSERT before the
    // pointer is used.
    ASSERT_NE(apr24, nullptr);
    EXPECT_EQ(apr24->perddesc, "Apr");
    EXPECT_EQ(apr24->startdate, QDate(2024, 3, 29));  // the day after March's month end
    EXPECT_EQ(apr24->enddate, QDate(2024, 4, 30));
    EXPECT_EQ(perds.byYearMonth(2024, 1)->startdate, QDate(2024, 1, 1));  // after the kept December
    EXPECT_EQ(perds.byYearMonth(2022, 12), nullptr);
}

TEST_F(AccountingPeriods, WithoutTheFirstYearThereAreNoPeriods) {
    EXPECT_TRUE(periodsFrom(2021).periods.empty());
}

TEST_F(AccountingPeriods, ChkifmedtNamesThePeriodThatStartsOrEndsOnTheDate) {
    const AccPerds perds = periodsFrom(2022);
    struct Case {
        QDate date;
        PeriodField field;
        const char* expected;
    };
    // From matches only a start date and To only an end date. 31 March 2024 ends the calendar
    // month but lies inside the April period, so it names nothing.
    const Case cases[] = {
        {QDate(2024, 1, 1), PeriodField::From, "Jan - 24"},
        {QDate(2024, 1, 31), PeriodField::To, "Jan - 24"},
        {QDate(2024, 1, 31), PeriodField::From, ""},
        {QDate(2024, 3, 29), PeriodField::From, "Apr - 24"},
        {QDate(2024, 3, 28), PeriodField::To, "Mar - 24"},
        {QDate(2024, 3, 31), PeriodField::To, ""},
        {QDate(2023, 12, 31), PeriodField::To, "Dec - 23"},
        {QDate(), PeriodField::To, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(chkifmedt(perds, c.date, c.field), c.expected);
    }
}

TEST_F(AccountingPeriods, ValperdFindsTheMonthYearInTheWindowAroundToday) {
    const AccPerds perds = periodsFrom(2022);
    const QDate today(2024, 6, 15);
    struct Case {
        int monthYear;
        PeriodField field;
        bool found;
        const char* perd;
        QDate date;
    };
    const Case cases[] = {
        {124, PeriodField::From, true, "Jan - 24", QDate(2024, 1, 1)},
        {124, PeriodField::To, true, "Jan - 24", QDate(2024, 1, 31)},
        {1223, PeriodField::To, true, "Dec - 23", QDate(2023, 12, 31)},
        {424, PeriodField::From, true, "Apr - 24", QDate(2024, 3, 29)},
        {1324, PeriodField::From, false, "", QDate()},   // no month 13
        {10124, PeriodField::From, false, "", QDate()},  // five digits: a day-month-year number
        {1222, PeriodField::From, false, "", QDate()},   // the first year has no periods
        {175, PeriodField::From, false, "", QDate()},    // 1975: no such period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monthYear);
        const std::optional<PeriodChoice> got = valperd(perds, c.monthYear, c.field, today);
        ASSERT_EQ(got.has_value(), c.found);
        if (!got) continue;
        EXPECT_EQ(got->perd, c.perd);
        EXPECT_EQ(got->date, c.date);
    }
}

TEST(AccountingPeriodWindow, TwoDigitYearsAreReadFrom49YearsBackTo50Ahead) {
    // A period of 1975 and one of 2074 are found in 2024, 1974's year is read as 2074.
    AccPerds perds;
    // The periods are made by hand, since only the reading of the year matters. In 2024 the window
    // runs from 1975 to 2074, so 74 can mean only 2074 although a period of 1974 is in the list.
    for (int year : {1974, 1975, 2074})
        perds.periods.push_back({year, 1, QStringLiteral("Jan"), QDate(year, 1, 1), QDate(year, 1, 31)});
    const QDate today(2024, 1, 1);
    EXPECT_EQ(valperd(perds, 175, PeriodField::From, today)->date, QDate(1975, 1, 1));
    EXPECT_EQ(valperd(perds, 174, PeriodField::From, today)->date, QDate(2074, 1, 1));
}

}  // namespace
