#include <gtest/gtest.h>

#include "library/century_dates.h"
#include "support/recording_dialogs.h"

namespace {

TEST(CenturyDates, NumtodtReadsTheTwoDigitYearInTheWindow) {
    struct Case {
        int number;
        int currccyy;
        QDate expected;
    };
    const Case cases[] = {
        {290224, 2024, QDate(2024, 2, 29)},
        {300224, 2024, QDate()},
        {290223, 2024, QDate()},
        {10134, 2024, QDate(2034, 1, 1)},  // the last year ahead
        {10135, 2024, QDate(1935, 1, 1)},  // the first year of the window
        {311299, 2024, QDate(1999, 12, 31)},
        {50124, 2024, QDate(2024, 1, 5)},
        {10104, 2095, QDate(2104, 1, 1)},  // the window 2005 to 2104
        {10105, 2095, QDate(2005, 1, 1)},
        {311399, 2024, QDate()},
        {124, 2024, QDate()},  // no day
        {-10124, 2024, QDate()},
        {1010124, 2024, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " in " + std::to_string(c.currccyy));
        EXPECT_EQ(numtodt(c.number, {c.currccyy, 10}), c.expected);
    }
}

TEST(CenturyDates, ValnumtodtSaysInvalidDate) {
    RecordingDialogs dialogs;
    EXPECT_TRUE(valnumtodt(290224, {2024, 10}, dialogs));
    EXPECT_TRUE(dialogs.waits.isEmpty());
    EXPECT_FALSE(valnumtodt(300224, {2024, 10}, dialogs));
    EXPECT_EQ(dialogs.waits, QStringList{"Invalid date. "});
    EXPECT_EQ(dialogs.waitTimes, QList<int>{0});  // shown without waiting
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CenturyDates, DttonumAndBack) {
    struct Case {
        QDate date;
        int number;
    };
    const Case cases[] = {
        {QDate(2024, 1, 5), 50124},
        {QDate(1999, 12, 31), 311299},
        {QDate(2034, 1, 1), 10134},
        {QDate(2000, 10, 9), 91000},
        {QDate(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number));
        EXPECT_EQ(dttonum(c.date), c.number);
        if (c.date.isValid()) {
            // The way back works only for years inside the window, here 1935 to 2034; the dates in
            // the table keep to it.
            EXPECT_EQ(numtodt(c.number, {2024, 10}), c.date);
        }
    }
}

TEST(CenturyDates, WrkrgeStatesTheWindow) {
    // The arguments come in the reverse order of numtodt's pair: years ahead first, then the
    // current year. The end is not always their sum: 2095 with 10 ends at 2104.
    EXPECT_EQ(wrkrge(10, 2024), "1935 to 2034");
    EXPECT_EQ(wrkrge(10, 2095), "2005 to 2104");  // what numtodt reads: 05 is 2005
    EXPECT_EQ(wrkrge(10, 1999), "1909 to 2008");
    EXPECT_EQ(wrkrge(0, 2000), "1901 to 2000");
}

}  // namespace
