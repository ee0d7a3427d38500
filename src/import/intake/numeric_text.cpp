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
