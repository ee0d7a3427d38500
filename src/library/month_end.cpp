#include "library/month_end.h"

#include <array>

namespace {

const std::array<const char*, 12> MonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};

}  // namespace

MonthEnd monthEnd(int year, int month) {
    if (month < 1 || month > 12) return {};
    const QDate first(year, month, 1);
    // QDate knows the leap years, so February ends on the 29th when it has one.
    return {QDate(year, month, first.daysInMonth()), QString::fromLatin1(MonthNames[month - 1])};
}

int yearMonthOf(const QDate& date) { return date.isValid() ? date.year() * 100 + date.month() : 0; }

// Splits 202502 into 2025 and 2. The 0 that stands for no date splits into month 0, which monthEnd
// turns away.
MonthEnd monthEndOf(int yearMonth) { return monthEnd(yearMonth / 100, yearMonth % 100); }

QString statementRef(const MonthEnd& end) {
    if (!end.date.isValid()) return {};
    return end.moName + QLatin1Char(' ') +
           QString::number(end.date.year()).rightJustified(4, QLatin1Char('0'));
}
