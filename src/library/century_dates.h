#pragma once

#include <QDate>
#include <QString>

class Dialogs;

// Dates as six-digit day-month-year numbers: the six-character right-aligned text of the number
// reads DDMMYY (311299 is 31 December 1999, 50124 is 5 January 2024).

// The hundred years a two-digit year falls in: up to `advyears` ahead of the current year
// `currccyy` (with 2024 and 10: 1935 to 2034).
struct CenturyWindow {
    int currccyy = 0;
    int advyears = 0;
};

// The date of a day-month-year number; an invalid date when it names none (300224).
QDate numtodt(int number, const CenturyWindow& window);
// Whether the number names a date; when not, the wait message "Invalid date. " is shown.
bool valnumtodt(int number, const CenturyWindow& window, Dialogs& dialogs);
// The day-month-year number of a date; 0 for an invalid date.
int dttonum(const QDate& date);
// The window's years as text: "1935 to 2034".
QString wrkrge(int advyears, int currccyy);

// The day, month and two-digit year of a number's six-character text; each -1 where its two
// characters are no number, and all -1 for a number outside 0 to 999999. leadBlank tells whether
// the first two characters are blank (a month-year number MMYY).
struct SixDigitParts {
    int day = -1;
    int month = -1;
    int year = -1;
    bool leadBlank = false;
};
SixDigitParts splitSixDigits(int number);
