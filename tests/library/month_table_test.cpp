#include <gtest/gtest.h>

#include <memory>

#include "data/database.h"
#include "data/message_store.h"
#include "library/month_table.h"
#include "support/temp_home.h"

namespace {

struct MonthTable : ::testing::Test {
    TempHome home;

    // The month names of the message store, English and German; 0 leaves that month out.
    void storeMonths(const std::vector<int>& months) {
        static const char* english[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
        static const char* german[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
        const std::unique_ptr<Database> db = Database::open(home.path());
        Statement s = db->prepare("INSERT INTO messages (callcode, mesage, omesage) VALUES (?1, ?2, ?3)");
        for (int m : months)
            s.bind(1, QStringLiteral("BS421S01%1").arg(33 + m))
                .bind(2, QString::fromUtf8(english[m - 1]) + QStringLiteral("  "))
                .bind(3, QString::fromUtf8(german[m - 1]))
                .run();
    }
    std::vector<MonthRow> months(bool altlang, QDate today) {
        MessageStore store(home.path());
        return makeMONTHS(store, altlang, today);
    }
};

TEST_F(MonthTable, TwelveMonthsOfTodaysYearWithTheirRealMonthEnds) {
    storeMonths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    struct Case {
        QDate today;
        bool altlang;
    };
    for (const Case& c : {Case{QDate(2024, 7, 1), false}, Case{QDate(2023, 7, 1), true}}) {
        SCOPED_TRACE(c.today.year());
        const std::vector<MonthRow> rows = months(c.altlang, c.today);
        ASSERT_EQ(rows.size(), 12u);
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(rows[m - 1].monthno, m);
        EXPECT_EQ(rows[0].monthname, c.altlang ? "Januar" : "January");  // trimmed
        EXPECT_EQ(rows[2].monthname, c.altlang ? QString::fromUtf8("März") : QStringLiteral("March"));
        EXPECT_EQ(rows[1].medate, QDate(c.today.year(), 2, c.altlang ? 28 : 29));  // 2024 is a leap year
        EXPECT_EQ(rows[3].medate, QDate(c.today.year(), 4, 30));
        EXPECT_EQ(rows[11].medate, QDate(c.today.year(), 12, 31));
    }
}

TEST_F(MonthTable, AMissingTextLeavesAnEmptyNameAndKeepsTheRow) {
    // Codes BS421S0134 and BS421S0144 stay unwritten. Their rows must still come back, since a
    // dropped row would shift every later month away from index month - 1.
    storeMonths({2, 3, 4, 5, 6, 7, 8, 9, 10, 12});  // no January, no November
    const std::vector<MonthRow> rows = months(false, QDate(2024, 1, 1));
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].monthname, "");
    EXPECT_EQ(rows[0].medate, QDate(2024, 1, 31));
    EXPECT_EQ(rows[1].monthname, "February");
    EXPECT_EQ(rows[10].monthname, "");
    EXPECT_EQ(rows[10].medate, QDate(2024, 11, 30));
    EXPECT_EQ(rows[11].monthname, "December");
}

}  // namespace
