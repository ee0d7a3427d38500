#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class ScratchFile;

// The compact memory the staging keeps its rows in: each row a run of variable-length
// numbers (small values take one byte), its texts UTF-8 bytes, a short one inside the row and
// a longer one kept once for the whole staging however many rows repeat it. A row stays where
// it was written (the memory grows by whole blocks, never by moving what it holds), so a view of
// its bytes stays valid for as long as the storage lives.
//
// The blocks are pages of a scratch file: the blocks written and read last stay resident, the
// others are handed back to the kernel, so a large staging costs the process little memory.

// Writes one row into a scratch buffer; the row blocks then copy it in whole. A row holds
// numbers and short texts only, so it has a size limit well above what any row needs.
class RowWriter {
public:
    static constexpr std::size_t MostBytes = 1024;

    void clear() { size_ = 0; }
    void number(std::int64_t value) {  // any signed value
        unsignedNumber((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    void unsignedNumber(std::uint64_t value) {
        room(10);
        while (value >= 0x80) {
            bytes_[size_++] = static_cast<unsigned char>(value | 0x80);
            value >>= 7;
        }
        bytes_[size_++] = static_cast<unsigned char>(value);
    }
    void raw(QByteArrayView bytes) {
        if (bytes.isEmpty()) return;  // an empty view may have no data pointer for memcpy
        room(static_cast<std::size_t>(bytes.size()));
        std::memcpy(bytes_ + size_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        size_ += static_cast<std::size_t>(bytes.size());
    }
    const unsigned char* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    void room(std::size_t n) const {
        if (size_ + n > MostBytes) [[unlikely]]
            tooLong();
    }
    [[noreturn]] static void tooLong();
    unsigned char bytes_[MostBytes];
    std::size_t size_ = 0;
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
    explicit StagedTexts(ScratchFile& file);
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

    explicit RowBlocks(ScratchFile& file) : file_(file) {}

    Place append(const RowWriter& row);
    // Writes a changed row over the old one when it fits there, or else anew; returns its place.
    Place replace(Place old, const unsigned char* oldEnd, const RowWriter& row);
    const unsigned char* at(Place place) const;

    // Visits the rows in the order they were appended, for a table whose rows are never
    // replaced; the visitor returns where the row it read ends. Each block read is handed back
    // once the visit has passed it.
    template <class Visit>
    void forEachRow(Visit&& visit) const {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const unsigned char* p = blocks_[i].data;
            const unsigned char* end = p + blocks_[i].used;
            while (p < end) p = visit(p);
            release(i);
        }
    }

private:
    struct Block {
        unsigned char* data;
        std::uint32_t used = 0;
    };
    void noteRead(std::size_t block) const;
    void release(std::size_t block) const;

    ScratchFile& file_;
    std::vector<Block> blocks_;
    // The two blocks read last by place, the latest first: reading in an order that jumps
    // between a few blocks keeps them resident.
    mutable std::size_t recent_[2] = {SIZE_MAX, SIZE_MAX};
};
