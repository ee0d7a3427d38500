#include "data/money.h"

QString Money::toString() const {
    // Written backwards into a buffer: the listing and the logs show amounts by the million.
    char text[24];
    char* p = text + sizeof text;
    // Unsigned, so that the most negative amount has a magnitude too.
    std::uint64_t magnitude =
        cents_ < 0 ? 0 - static_cast<std::uint64_t>(cents_) : static_cast<std::uint64_t>(cents_);
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (cents_ < 0) *--p = '-';
    return QString::fromLatin1(p, text + sizeof text - p);
}
