#pragma once

#include <QStringView>

#include "data/money.h"

// The numeric value of a text: leading blanks skipped, then an optional sign, digits and one
// decimal point, read up to the first character that cannot belong to a number. Nothing
// readable gives 0. Money is rounded half away from zero to the cent.
Money numericValue(QStringView text);
// The same for a whole number (the fraction is dropped).
long long numericWhole(QStringView text);
// An amount as QIF writes it: thousands commas are removed first, so "-1,234.56" is -1234.56.
Money amountValue(QStringView text);
