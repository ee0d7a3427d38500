#pragma once

#include <QDate>
#include <QString>

// The end of a calendar month, as a statement closed on it is dated and named.
struct MonthEnd {
    QDate date;      // the month's real last day (29 February in a leap year); invalid for no month
    QString moName;  // "January" ... "December"; empty for no month
};

// Year and month (1 to 12); any other month gives an invalid date and no name.
MonthEnd monthEnd(int year, int month);

// A month written as year times 100 plus month (202501); 0 for a transaction without a date.
int yearMonthOf(const QDate& date);
MonthEnd monthEndOf(int yearMonth);

// A statement's reference: the month name, a blank and the four-digit year ("January 2025");
// empty for no month.
QString statementRef(const MonthEnd& end);
