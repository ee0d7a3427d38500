#include <gtest/gtest.h>

#include "library/month_end.h"

TEST(MonthEnd, EachMonthEndsOnItsRealLastDayWithItsName) {
    struct Case {
        int year, month, lastDay;
        const char* ref;
    };
    const Case cases[] = {
        {2025, 1, 31, "January 2025"},  {2025, 2, 28, "February 2025"},  {2024, 2, 29, "February 2024"},
        {2000, 2, 29, "February 2000"}, {1900, 2, 28, "February 1900"},  {2025, 3, 31, "March 2025"},
        {2025, 4, 30, "April 2025"},    {2025, 5, 31, "May 2025"},       {2025, 6, 30, "June 2025"},
        {2025, 7, 31, "July 2025"},     {2025, 8, 31, "August 2025"},    {2025, 9, 30, "September 2025"},
        {2025, 10, 31, "October 2025"}, {2025, 11, 30, "November 2025"}, {2025, 12, 31, "December 2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const MonthEnd end = monthEndOf(c.year * 100 + c.month);
        EXPECT_EQ(end.date, QDate(c.year, c.month, c.lastDay));
        EXPECT_EQ(statementRef(end), c.ref);
    }
}

TEST(MonthEnd, NoMonthGivesNoDateAndNoReference) {
    for (int month : {0, 13}) {
        const MonthEnd end = monthEnd(2025, month);
        EXPECT_FALSE(end.date.isValid());
        EXPECT_EQ(end.moName, "");
        EXPECT_EQ(statementRef(end), "");
    }
    // An invalid date packs to 0.
    EXPECT_EQ(yearMonthOf(QDate()), 0);
    EXPECT_EQ(yearMonthOf(QDate(2024, 2, 29)), 202402);
}
