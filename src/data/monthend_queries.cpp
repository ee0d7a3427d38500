/*
 * Reads and adds rows of monthend, turning its twelve month columns into the array of a
 * MonthEndYear and back.
 */
#include "data/monthend_queries.h"

namespace {

// Both statements use this list, and both loops count on January coming first.
constexpr const char* Fields = "jan, feb, mar, apr, may, jun, jul, aug, sep, oct, nov, dec";

}  // namespace

std::vector<MonthEndYear> everyMonthEndYear(Database& db) {
    const QByteArray sql = QByteArray("SELECT acc_ccyy, ") + Fields +
                           " FROM monthend WHERE deleted = 0 ORDER BY acc_ccyy, recno";
    Statement s = db.prepare(sql.constData());
    std::vector<MonthEndYear> out;
    while (s.step()) {
        MonthEndYear year;
        year.acc_ccyy = static_cast<int>(s.integer(0));
        // Column 0 is the year, so December, m = 11, comes from column 12.
        for (int m = 0; m < 12; ++m) year.ends[static_cast<size_t>(m)] = s.date(m + 1);
        out.push_back(year);
    }
    return out;
}

void addMonthEndYear(Database& db, const MonthEndYear& year) {
    const QByteArray sql = QByteArray("INSERT INTO monthend (acc_ccyy, ") + Fields +
                           ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
    Statement s = db.prepare(sql.constData());
    s.bind(1, year.acc_ccyy);
    // Parameters count from 1 and ?1 is the year: January goes to ?2, December to ?13.
    for (int m = 0; m < 12; ++m) s.bind(m + 2, year.ends[static_cast<size_t>(m)]);
    s.run();
}
