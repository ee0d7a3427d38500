#include "library/century_dates.h"

#include <algorithm>

#include "core/dialogs.h"

namespace {

int centuryOf(int year) { return year / 100 * 100; }

// Two characters of the text as a number: blanks before the digits are allowed, as the
// right-aligned text has them; -1 when there is no number.
int twoDigits(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    for (const QChar c : t)
        if (!c.isDigit()) return -1;
    return t.toInt();
}

// The four-digit year of a two-digit one in the window.
int windowYear(int twoDigitYear, const CenturyWindow& window) {
    const int c = window.currccyy % 100;
    const int d = c + 100 - twoDigitYear;
    if (d > 200 - window.advyears) return centuryOf(window.currccyy + 100) + twoDigitYear;
    if (d < 100 - window.advyears) return centuryOf(window.currccyy - 100) + twoDigitYear;
    return centuryOf(window.currccyy) + twoDigitYear;
}

}  // namespace

SixDigitParts splitSixDigits(int number) {
    if (number < 0 || number > 999999) return {};
    const QString text = QString::number(number).rightJustified(6, QLatin1Char(' '));
    return {twoDigits(text.mid(0, 2)), twoDigits(text.mid(2, 2)), twoDigits(text.mid(4, 2)),
            text.mid(0, 2).trimmed().isEmpty()};
}

QDate numtodt(int number, const CenturyWindow& window) {
    const SixDigitParts p = splitSixDigits(number);
    if (p.day < 0 || p.month < 0 || p.year < 0) return {};
    return QDate(windowYear(p.year, window), p.month, p.day);  // invalid when the day or month is
}

bool valnumtodt(int number, const CenturyWindow& window, Dialogs& dialogs) {
    if (numtodt(number, window).isValid()) return true;
    dialogs.wait(QStringLiteral("Invalid date. "), 0);  // shown without holding the caller
    return false;
}

int dttonum(const QDate& date) {
    if (!date.isValid()) return 0;
    return date.day() * 10000 + date.month() * 100 + date.year() % 100;
}

// The window's first and last years are those numtodt reads, so the text never promises a
// year that a two-digit year cannot reach: when the window runs into the next century it ends
// a year short of currccyy + advyears (2095 and 10: 2005 to 2104), whichever the century is.
QString wrkrge(int advyears, int currccyy) {
    const CenturyWindow window{currccyy, advyears};
    int from = windowYear(0, window);
    int to = from;
    for (int yy = 1; yy < 100; ++yy) {
        from = std::min(from, windowYear(yy, window));
        to = std::max(to, windowYear(yy, window));
    }
    const auto year = [](int y) { return QString::number(y).rightJustified(4, QLatin1Char('0')); };
    return year(from) + QStringLiteral(" to ") + year(to);
}
