#include "import/intake/dates.h"

#include <QStringList>
#include <climits>

#include "import/intake/qif_lines.h"
#include "import/staging/logs.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The value of a D row: where it starts in the row's bytes (after the flag) and its bytes,
// trailing blanks dropped. Rows are read trimmed, so a flag may stand after leading blanks.
struct DValue {
    qsizetype offset = 0;
    QByteArrayView bytes;
};

std::optional<DValue> dValueOf(QByteArrayView row) {
    qsizetype flag = 0;
    while (flag < row.size() && isBlank(row[flag])) ++flag;
    if (flag == row.size() || row[flag] != 'D') return std::nullopt;
    qsizetype end = row.size();
    while (end > flag + 1 && isBlank(row[end - 1])) --end;
    return DValue{flag + 1, row.sliced(flag + 1, end - flag - 1)};
}

// Cheap test on the first byte, so that the millions of non-date rows cost one comparison.
bool mayBeDRow(char first) { return first == 'D' || isBlank(first); }

int codeOf(char c) { return static_cast<unsigned char>(c); }
int codeOf(QChar c) { return c.unicode(); }

// The numeric value of a text: leading blanks ignored, read up to the first non-digit.
// Works on the bytes of a row as well as on a QString.
template <typename Text>
int numericValue(const Text& text) {
    qsizetype i = 0;
    while (i < text.size() && (codeOf(text[i]) == ' ' || codeOf(text[i]) == '\t')) ++i;
    int value = 0;
    for (; i < text.size() && codeOf(text[i]) >= '0' && codeOf(text[i]) <= '9'; ++i) {
        if (value > INT_MAX / 10 - 1) return INT_MAX;  // far beyond any day, month or year
        value = value * 10 + (codeOf(text[i]) - '0');
    }
    return value;
}

// --- repair ---------------------------------------------------------------------------------

// Where the separators of a value stand (byte indexes in the value); counts stop at 100.
struct SeparatorCount {
    static constexpr int Max = 100;
    int slashes = 0;
    int dashes = 0;
    int apostrophes = 0;
    qsizetype firstDash = -1;
    qsizetype secondDash = -1;
    qsizetype firstApostrophe = -1;
};

SeparatorCount countSeparators(QByteArrayView value) {
    SeparatorCount n;
    for (qsizetype i = 0; i < value.size(); ++i) {
        switch (value[i]) {
            case '/':
                if (n.slashes < SeparatorCount::Max) ++n.slashes;
                break;
            case '-':
                if (n.dashes == 0)
                    n.firstDash = i;
                else if (n.dashes == 1)
                    n.secondDash = i;
                if (n.dashes < SeparatorCount::Max) ++n.dashes;
                break;
            case '\'':
                if (n.apostrophes == 0) n.firstApostrophe = i;
                if (n.apostrophes < SeparatorCount::Max) ++n.apostrophes;
                break;
            default:
                break;
        }
    }
    return n;
}

// The byte indexes (in the value) that become "/", by the first rule that fits; none when the
// value stays as it is. Kept off the heap: the repair runs over millions of rows.
struct Rewrite {
    qsizetype at[2] = {-1, -1};
    int count = 0;
};

Rewrite repairPositions(const SeparatorCount& n) {
    if (n.slashes == 1 && n.apostrophes == 1) return {{n.firstApostrophe, -1}, 1};
    if (n.slashes == 0 && n.dashes == 1 && n.apostrophes == 1) return {{n.firstApostrophe, n.firstDash}, 2};
    if (n.slashes == 0 && n.dashes == 2 && n.apostrophes == 0) return {{n.firstDash, n.secondDash}, 2};
    return {};
}

// --- detection ------------------------------------------------------------------------------

bool beginsWithLetter(QByteArrayView value) {
    if (value.isEmpty()) return false;
    const auto first = static_cast<unsigned char>(value[0]);
    if (first < 0x80) return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // A letter beyond ASCII (é, ß, Ж): decode just the first character.
    qsizetype len = 1;
    while (len < value.size() && len < 4 && isUtf8Continuation(value[len])) ++len;
    const QString firstChar = QString::fromUtf8(value.first(len));
    return !firstChar.isEmpty() && firstChar.at(0).isLetter();
}

// A value with exactly two slashes: their character positions (from 1), the value's length in
// characters and the byte ranges of the two numbers before and between them.
struct TwoSlashes {
    int firstPos = 0;
    int secondPos = 0;
    int length = 0;
    QByteArrayView first;
    QByteArrayView middle;
};

std::optional<TwoSlashes> twoSlashes(QByteArrayView value) {
    TwoSlashes s;
    qsizetype firstByte = -1;
    qsizetype secondByte = -1;
    int slashes = 0;
    int chars = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (isUtf8Continuation(value[i])) continue;
        ++chars;
        if (value[i] != '/') continue;
        if (++slashes > 2) return std::nullopt;
        if (slashes == 1) {
            s.firstPos = chars;
            firstByte = i;
        } else {
            s.secondPos = chars;
            secondByte = i;
        }
    }
    if (slashes != 2) return std::nullopt;
    s.length = chars;
    s.first = value.first(firstByte);
    s.middle = value.sliced(firstByte + 1, secondByte - firstByte - 1);
    return s;
}

bool hasYearFirstShape(const TwoSlashes& s) { return s.firstPos == 5 && s.secondPos == 8 && s.length == 10; }

void ruleOut(DateFinding& f, QByteArrayView value) {
    if (beginsWithLetter(value)) return;
    const auto s = twoSlashes(value);
    if (!s) return;
    if (hasYearFirstShape(*s)) {
        f.uk = false;
        f.us = false;
        if (numericValue(s->middle) > 12) f.sa = false;
        return;
    }
    f.sa = false;
    if (numericValue(s->middle) > 12) f.uk = false;
    if (numericValue(s->first) > 12) f.us = false;
}

void decide(DateFinding& f) {
    const int possible = int(f.uk) + int(f.us) + int(f.sa);
    if (possible >= 2) {
        f.datemsg = QStringLiteral("Unable to determine date format");
        f.boxesEnabled = true;
    } else if (f.sa) {
        f.datemsg = QStringLiteral("All transaction dates are in ccyy/mm/dd format");
        f.ticked = DateBox::chkyymmdd;
    } else if (f.us) {
        f.datemsg = QStringLiteral("All transaction dates are in mm/dd/yy format");
        f.ticked = DateBox::chkmmddyy;
    } else if (f.uk) {
        f.datemsg = QStringLiteral("All transaction dates are in dd/mm/yy format");
        f.ticked = DateBox::chkddmmyy;
    } else {
        f.datemsg = QStringLiteral("Conflict in date formats in the Transaction data");
        f.conflict = true;
    }
}

// --- conversion -----------------------------------------------------------------------------

// A part of a date: digits, with leading blanks standing for zeros. Anything else in it means
// the value only looks like a date of this layout (2005/01/31 read as day first, say).
bool isDatePart(QStringView part) {
    qsizetype i = 0;
    while (i < part.size() && (part[i] == u' ' || part[i] == u'\t')) ++i;
    if (i == part.size()) return false;
    for (; i < part.size(); ++i)
        if (part[i] < u'0' || part[i] > u'9') return false;
    return true;
}

// Reads positions `from` (counted from 1) for `count` characters as a date part.
std::optional<int> partAt(const QString& value, int from, int count) {
    const QStringView part = QStringView(value).mid(from - 1, count);
    if (!isDatePart(part)) return std::nullopt;
    return numericValue(part);
}

ConvertedDate fromParts(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
    ConvertedDate d;
    if (!year || !month || !day) return d;
    d.fits = true;
    d.year = *year;
    d.month = *month;
    d.day = *day;
    d.date = QDate(d.year, d.month, d.day);  // invalid unless the day exists
    return d;
}

ConvertedDate convertYearFirst(const QString& value) {
    const bool shaped =
        value.indexOf(u'/') == 4 && value.indexOf(u'/', 5) == 7 && value.trimmed().size() == 10;
    if (!shaped) return {};
    return fromParts(partAt(value, 1, 4), partAt(value, 6, 2), partAt(value, 9, 2));
}

// Pads 1/5/98 to 01/05/98 and 12/3/05 to 12/03/05.
QString padDayAndMonth(QString value) {
    if (value.indexOf(u'/') == 1) value.prepend(u'0');
    const qsizetype first = value.indexOf(u'/');
    if (first >= 0 && value.indexOf(u'/', first + 1) == 4) value.insert(3, u'0');
    return value;
}

std::optional<int> yearOf(const QString& padded) {
    if (padded.size() == 10) return partAt(padded, 7, 4);
    if (padded.size() != 8) return std::nullopt;
    const auto yy = partAt(padded, 7, 2);
    if (!yy) return std::nullopt;
    return *yy > 50 ? 1900 + *yy : 2000 + *yy;
}

ConvertedDate convertDayMonth(const QString& value, DateMode mode) {
    const QString padded = padDayAndMonth(value);
    const auto year = yearOf(padded);
    if (!year) return {};
    const auto first = partAt(padded, 1, 2);
    const auto second = partAt(padded, 4, 2);
    ConvertedDate d = mode == DateMode::UK ? fromParts(year, second, first) : fromParts(year, first, second);
    if (d.fits) d.text = padded;
    return d;
}

}  // namespace

void fixmsy2kdates(QifLines& lines) {
    const int n = lines.rowCount();
    for (int row = lines.firstLive(); row <= n; row = lines.nextLive(row + 1)) {
        if (!mayBeDRow(lines.firstByte(row))) continue;
        const auto value = dValueOf(lines.bytes(row));
        if (!value) continue;
        // The separators are ASCII, so byte for byte the row keeps its length.
        const Rewrite rewrite = repairPositions(countSeparators(value->bytes));
        for (int i = 0; i < rewrite.count; ++i)
            lines.replaceByte(row, static_cast<int>(value->offset + rewrite.at[i]), '/');
    }
}

DateFinding getdateformat(const QifLines& lines) {
    DateFinding f;
    const int n = lines.rowCount();
    for (int row = lines.firstLive(); row <= n; row = lines.nextLive(row + 1)) {
        if (!mayBeDRow(lines.firstByte(row))) continue;
        if (const auto value = dValueOf(lines.bytes(row))) ruleOut(f, value->bytes);
    }
    decide(f);
    return f;
}

Message dateConflictMessage(const QString& supportSite) {
    const QStringList parts{QStringLiteral("Error Code: NotUS-NotUK"),
                            QString(),
                            QStringLiteral("Conflict error in transaction DATES"),
                            QString(),
                            QStringLiteral("Tallivar cannot process Bank Transactions for this file"),
                            QString(),
                            QStringLiteral("Please report this problem to ") + supportSite};
    return Message{QStringLiteral("Warning"), parts.join(u'\n'), Icon::Question};
}

std::optional<DateMode> modeForTicked(DateBox ticked) {
    switch (ticked) {
        case DateBox::chkddmmyy:
            return DateMode::UK;
        case DateBox::chkyymmdd:
            return DateMode::SA;
        case DateBox::chkmmddyy:
            return DateMode::US;
        case DateBox::none:
            break;
    }
    return std::nullopt;
}

std::optional<DateMode> modeForTicked(bool chkddmmyy, bool chkmmddyy, bool chkyymmdd) {
    if (int(chkddmmyy) + int(chkmmddyy) + int(chkyymmdd) != 1) return std::nullopt;
    if (chkddmmyy) return DateMode::UK;
    if (chkyymmdd) return DateMode::SA;
    return DateMode::US;
}

ConvertedDate convertDate(const QString& value, DateMode mode) {
    return mode == DateMode::SA ? convertYearFirst(value) : convertDayMonth(value, mode);
}

void logInvalidDate(Log& errors, const QString& dateText) {
    errors.add(QString::fromLatin1(InvalidDateCode), dateText,
               QStringLiteral("This date does not fit the chosen date format or does not exist"), dateText);
}
