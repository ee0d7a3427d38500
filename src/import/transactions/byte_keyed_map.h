#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/byte_equality.h"
#include "data/byte_hash.h"

// A map from byte strings to values, for what the parser finds once and reads again on
// thousands of lines: looked up by a view of a line's bytes, so that no string is made for a
// key that is already there. Entries are only ever added; a value's address may change when
// the map grows, the heap data a value owns does not.
template <class Value>
class ByteKeyedMap {
public:
    const Value* find(QByteArrayView key) const {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = bytesHash(key);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) return nullptr;
            const Entry& e = entries_[slot - 1];
            if (e.hash == hash &&
                sameBytes(QByteArrayView(e.key.data(), static_cast<qsizetype>(e.key.size())), key))
                return &e.value;
        }
    }

    // Adds a key that find() did not find.
    const Value& insert(QByteArrayView key, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::size_t hash = bytesHash(key);
        entries_.push_back(
            {hash, std::string(key.data(), static_cast<std::size_t>(key.size())), std::move(value)});
        place(hash, static_cast<std::uint32_t>(entries_.size()));
        return entries_.back().value;
    }

private:
    struct Entry {
        std::size_t hash;
        std::string key;
        Value value;
    };

    std::size_t mask() const { return slots_.size() - 1; }

    void place(std::size_t hash, std::uint32_t slot) {
        std::size_t i = hash & mask();
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = slot;
    }

    void grow() {
        slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
        for (std::size_t n = 0; n < entries_.size(); ++n)
            place(entries_[n].hash, static_cast<std::uint32_t>(n + 1));
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry number + 1; 0 is a free slot
};
