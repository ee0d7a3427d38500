#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

// The compact memory the staging keeps its rows in: each row a run of variable-length
// numbers (small values take one byte), its texts UTF-8 bytes, a short one inside the row and
// a longer one kept once for the whole staging however many rows repeat it. A row stays where
// it was written (the memory grows by whole blocks, never by moving what it holds), so a view of
// its bytes stays valid for as long as the storage lives.

// Writes one row into a scratch buffer; the row blocks then copy it in whole.
class RowWriter {
public:
    void clear() { bytes_.clear(); }
    void number(std::int64_t value);  // any signed value
    void unsignedNumber(std::uint64_t value);
    void raw(QByteArrayView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads the fields of a row back in the order they were written.
class RowReader {
public:
    explicit RowReader(const unsigned char* at) : p_(at) {}
    std::int64_t number();
    std::uint64_t unsignedNumber();
    int integer() { return static_cast<int>(number()); }
    QByteArrayView raw(qsizetype size) {
        const auto* at = reinterpret_cast<const char*>(p_);
        p_ += size;
        return QByteArrayView(at, size);
    }
    const unsigned char* position() const { return p_; }

private:
    const unsigned char* p_;
};

// The text fields of rows: a short text in the row itself, a longer one as the number of its
// one stored copy.
class StagedTexts {
public:
    StagedTexts();
    ~StagedTexts();
    StagedTexts(const StagedTexts&) = delete;
    StagedTexts& operator=(const StagedTexts&) = delete;

    void write(RowWriter& row, QByteArrayView utf8);
    QByteArrayView read(RowReader& row) const;

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

// The rows of one table, each where it was first written unless it grows.
class RowBlocks {
public:
    // A row's place: its block and the byte where it starts, in one 32-bit number.
    using Place = std::uint32_t;

    Place append(const RowWriter& row);
    // Writes a changed row over the old one when it fits there, or else anew; returns its place.
    Place replace(Place old, const unsigned char* oldEnd, const RowWriter& row);
    const unsigned char* at(Place place) const;

    // Visits the rows in the order they were appended, for a table whose rows are never
    // replaced; the visitor returns where the row it read ends.
    template <class Visit>
    void forEachRow(Visit&& visit) const {
        for (const Block& b : blocks_) {
            const unsigned char* p = b.data.get();
            const unsigned char* end = p + b.used;
            while (p < end) p = visit(p);
        }
    }

private:
    struct Block {
        std::unique_ptr<unsigned char[]> data;
        std::uint32_t used = 0;
    };
    std::vector<Block> blocks_;
};
