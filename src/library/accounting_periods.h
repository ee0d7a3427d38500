#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "data/monthend_queries.h"

class Database;

// One accounting period: a month of an accounting year, from the day after the month before
// ended to the month's own month-end date.
struct AccPerd {
    int acc_ccyy = 0;
    int accmonth = 0;  // 1 to 12
    QString perddesc;  // "Jan" ... "Dec"
    QDate startdate;
    QDate enddate;
};

// The table accperds, with its lookups by year and month, start date and end date.
struct AccPerds {
    std::vector<AccPerd> periods;  // in the order they were added
    QDate lastDecember;            // the December month end of the last year added

    const AccPerd* byYearMonth(int acc_ccyy, int accmonth) const;
    const AccPerd* byStartdate(const QDate& date) const;
    const AccPerd* byEnddate(const QDate& date) const;
};

// Builds accperds from monthend: the year firstaccyr only gives the start of the next year's
// January; each later year in year order adds its twelve periods. Without a row for firstaccyr
// there are no periods.
AccPerds mkaccperds(Database& db, int firstaccyr);
// Adds the twelve periods of a monthend row, January starting the day after lastDecember.
void fillaccperds(AccPerds& perds, const MonthEndYear& year);

// Which date field a lookup is for: a "from" field takes a period's start, any other its end.
enum class PeriodField { From, To };

// The name of the period that starts (From) or ends (To) on the date, with the last two
// digits of its year: "Jan - 24". Empty when no period does.
QString chkifmedt(const AccPerds& perds, const QDate& date, PeriodField field);

// What valperd gives the caller: fromperd and fromdate for a From field, else toperd and todate.
struct PeriodChoice {
    QString perd;  // "Jan - 24"
    QDate date;    // the period's start (From) or end (To)
};

// The period of a month-year number MMYY (124 is January 2024), its two-digit year read in the
// hundred years around today's year (in 2024, 1975 to 2074). Nothing when the number has five or
// six digits, its month is above 12, or there is no such period.
std::optional<PeriodChoice> valperd(const AccPerds& perds, int monthYear, PeriodField field,
                                    const QDate& today);
