#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>

// Whether two runs of bytes are equal. Most that the staging and the parse compare are short
// texts (a payee, a date, a category code): they are compared by whole words in line, where a
// call to memcmp would cost more than the comparison.
inline bool sameBytes(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] != q[i]) return false;
        return true;
    }
    if (n > 64) return std::memcmp(p, q, static_cast<std::size_t>(n)) == 0;
    std::uint64_t differ = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        differ |= x ^ y;
    }
    if (i < n) {  // the last eight bytes, overlapping the words before
        std::uint64_t x, y;
        std::memcpy(&x, p + n - 8, 8);
        std::memcpy(&y, q + n - 8, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}
