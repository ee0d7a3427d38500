#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A hash for the short texts that the staging and the parse look up (payees, categories,
// dates): eight bytes at a time, mixed by multiplication.
inline std::size_t bytesHash(QByteArrayView bytes) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = static_cast<std::uint64_t>(bytes.size()) * K;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * K;
        h ^= h >> 32;
    }
    if (left > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, static_cast<std::size_t>(left));
        h = (h ^ w) * K;
        h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
}
