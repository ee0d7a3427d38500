#include "library/century_dates.h"

#include "core/dialogs.h"

namespace {

constexpr int InvalidDateNoticeMs = 2000;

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
    const int c = window.currccyy % 100;
    const int d = c + 100 - p.year;
    int century = centuryOf(window.currccyy);
    if (d > 200 - window.advyears) century = centuryOf(window.currccyy + 100);
    else if (d < 100 - window.advyears) century = centuryOf(window.currccyy - 100);
    return QDate(century + p.year, p.month, p.day);  // invalid when the day or month is
}

bool valnumtodt(int number, const CenturyWindow& window, Dialogs& dialogs) {
    if (numtodt(number, window).isValid()) return true;
    dialogs.wait(QStringLiteral("Invalid date. "), InvalidDateNoticeMs);
    return false;
}

int dttonum(const QDate& date) {
    if (!date.isValid()) return 0;
    return date.day() * 10000 + date.month() * 100 + date.year() % 100;
}

QString wrkrge(int advyears, int currccyy) {
    const int from = currccyy >= 2000 ? currccyy - (99 - advyears) : currccyy - (100 - advyears);
    const int to = currccyy >= 2000 ? currccyy + advyears : currccyy + advyears - 1;
    const auto year = [](int y) { return QString::number(y).rightJustified(4, QLatin1Char('0')); };
    return year(from) + QStringLiteral(" to ") + year(to);
}
