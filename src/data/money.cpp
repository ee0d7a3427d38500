#include "data/money.h"

QString Money::toString() const {
    const std::int64_t whole = (cents_ < 0 ? -cents_ : cents_) / 100;
    const std::int64_t frac = (cents_ < 0 ? -cents_ : cents_) % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(frac, 2, 10, QLatin1Char('0'));
}
