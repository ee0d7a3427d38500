#pragma once

#include "data/money.h"

// What an amount does to the balance by its transaction's type, staged (UTF-8 bytes) or stored
// (text): a credit ("C") adds, anything else takes away.
template <class Text>
constexpr Money signedAmount(const Text& xType, Money amount) {
    return xType.size() == 1 && xType[0] == u'C' ? amount : -amount;
}
