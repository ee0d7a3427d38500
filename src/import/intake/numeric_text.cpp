#include "import/intake/numeric_text.h"

#include <QString>

namespace {

struct Parsed {
    bool negative = false;
    long long whole = 0;
    long long thousandths = 0;  // first three decimals, for rounding to cents
};

Parsed parse(QStringView text) {
    Parsed p;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        p.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        if (p.whole < 100'000'000'000'000LL) p.whole = p.whole * 10 + (text[i].unicode() - '0');
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        int decimals = 0;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++decimals)
            if (decimals < 3) p.thousandths = p.thousandths * 10 + (text[i].unicode() - '0');
        for (; decimals < 3; ++decimals) p.thousandths *= 10;
    }
    return p;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isCurrencySign(QChar c) {
    switch (c.unicode()) {
        case u'$':
        case u'\u00A3':
        case u'\u20AC':
        case u'\u00A5':
            return true;  // $ £ € ¥
        default:
            return false;
    }
}

// The number an amount line writes, summed as its digits are read: whole and thousandths as
// numericValue() reads them from the digits alone.
struct AmountDigits {
    qsizetype whole = 0;  // digits before the point
    Parsed value;

    void addWhole(QChar c) {
        ++whole;
        if (value.whole < 100'000'000'000'000LL) value.whole = value.whole * 10 + (c.unicode() - '0');
    }
    Money money() const { return Money::fromCents(value.whole * 100 + (value.thousandths + 5) / 10); }
};

// A character of an amount line, as text of either kind.
template <class Text>
QChar charAt(Text text, qsizetype i) {
    return QChar(text[i]);
}

// Reads the whole part with its thousands commas. Each comma stands between digits, and the
// group after the last one has three: "1,234" and "1,23,456" are whole numbers, "12,50" is a
// decimal comma that would be read a hundred times too large.
template <class Text>
bool readWholePart(Text text, qsizetype& i, AmountDigits& digits) {
    qsizetype sinceComma = -1;  // digits after the last comma; -1 before the first
    for (; i < text.size() && (isAsciiDigit(charAt(text, i)) || charAt(text, i) == QLatin1Char(',')); ++i) {
        if (charAt(text, i) == QLatin1Char(',')) {
            if (digits.whole == 0 || sinceComma == 0) return false;
            sinceComma = 0;
            continue;
        }
        digits.addWhole(charAt(text, i));
        if (sinceComma >= 0) ++sinceComma;
    }
    return sinceComma < 0 || sinceComma == 3;
}

// The decimals after the point: the first three count, rounded to the cent later.
template <class Text>
void readFraction(Text text, qsizetype& i, AmountDigits& digits) {
    int decimals = 0;
    for (; i < text.size() && isAsciiDigit(charAt(text, i)); ++i, ++decimals)
        if (decimals < 3)
            digits.value.thousandths = digits.value.thousandths * 10 + (charAt(text, i).unicode() - '0');
    for (; decimals < 3; ++decimals) digits.value.thousandths *= 10;
}

template <class Text>
std::optional<WrittenAmount> amountOf(Text text) {
    WrittenAmount amount;
    bool hasSign = false;
    bool hasCurrency = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && charAt(text, i).isSpace()) ++i;
    };
    for (skipBlanks(); i < text.size(); skipBlanks()) {
        const QChar c = charAt(text, i);
        if (!hasSign && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            hasSign = true;
            amount.negative = c == QLatin1Char('-');
        } else if (!hasCurrency && isCurrencySign(c)) {
            hasCurrency = true;
        } else {
            break;
        }
        ++i;
    }
    AmountDigits digits;
    if (!readWholePart(text, i, digits)) return std::nullopt;
    if (i < text.size() && charAt(text, i) == QLatin1Char('.')) {
        ++i;
        readFraction(text, i, digits);
    }
    skipBlanks();
    if (!hasCurrency && i < text.size() && isCurrencySign(charAt(text, i))) {
        ++i;
        skipBlanks();
    }
    if (i != text.size()) return std::nullopt;
    amount.size = digits.money();
    return amount;
}

}  // namespace

Money numericValue(QStringView text) {
    const Parsed p = parse(text);
    const long long cents = p.whole * 100 + (p.thousandths + 5) / 10;
    return Money::fromCents(p.negative ? -cents : cents);
}

long long numericWhole(QStringView text) {
    const Parsed p = parse(text);
    return p.negative ? -p.whole : p.whole;
}

Money amountValue(QStringView text) {
    QString withoutCommas = text.toString();
    withoutCommas.remove(QLatin1Char(','));
    return numericValue(withoutCommas);
}

std::optional<WrittenAmount> transactionAmount(QStringView text) { return amountOf(text); }

std::optional<WrittenAmount> transactionAmount(QLatin1StringView text) { return amountOf(text); }
