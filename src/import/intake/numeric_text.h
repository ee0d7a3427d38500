#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <optional>

#include "data/money.h"

// The numeric value of a text: leading blanks skipped, then an optional sign, digits and one
// decimal point, read up to the first character that cannot belong to a number. Nothing
// readable gives 0. Money is rounded half away from zero to the cent.
Money numericValue(QStringView text);
// The same for a whole number (the fraction is dropped).
long long numericWhole(QStringView text);
// An amount as QIF writes it: thousands commas are removed first, so "-1,234.56" is -1234.56.
Money amountValue(QStringView text);

// An amount line of a transaction (T, U, $) as exporters write it: one sign and one currency
// sign ($ £ € ¥) before the digits in either order, or the currency sign after them, blanks
// around each, thousands commas in the whole part and one decimal point; rounded to the cent as
// numericValue() does. A value without digits is 0. Any other character, a blank inside the
// digits or a comma out of place (a decimal comma such as "12,50") makes it no amount at all, so
// the caller can refuse the file instead of posting a part of the number.
struct WrittenAmount {
    bool negative = false;  // written with a minus sign, -0.00 too
    Money size;             // the amount without its sign
};
std::optional<WrittenAmount> transactionAmount(QStringView text);
// The same for Latin-1 text, such as the bytes of an ASCII line.
std::optional<WrittenAmount> transactionAmount(QLatin1StringView text);
