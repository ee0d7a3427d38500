#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "data/block_packer.h"

class ScratchFile;

// The compact memory the staging keeps its rows in: each row a run of variable-length
// numbers (small values take one byte), its texts UTF-8 bytes, one of a byte inside the row and
// a longer one kept once for the whole staging however many rows repeat it. The rows of a table
// are kept in compressed blocks (RowBlocks), in the pages of a scratch file like the texts kept
// once: the pages written and read last stay resident, the others are handed back to the kernel,
// so a large staging costs the process little memory.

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

// The text fields of rows: a text of one byte in the row itself, a longer one as the number of
// its one stored copy. A text read is a view that stays valid for as long as the storage lives,
// whatever is read or changed meanwhile: a row's own bytes may be in a block that is dropped.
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

// The rows of one table, in blocks. The block being filled is plain memory; a filled block is
// compressed into the pages of the scratch file, on a thread of its own while the rows go on
// being written (BlockPacker), and reads by place go through a few decompressed blocks kept for
// them; reads in order have the next blocks read ahead on that thread. A row changed in a compressed block is
// changed in its decompressed copy, which is compressed again when it leaves them.
//
// The bytes at() returns stay valid until the next at(), append() or replace() of the same
// table; the texts read from them (StagedTexts) stay valid for as long as the storage lives.
class RowBlocks {
public:
    // A row's place: its block and the byte where it starts, in one 32-bit number.
    using Place = std::uint32_t;

    explicit RowBlocks(ScratchFile& file, BlockCodec::Kind packing = BlockCodec::Kind::Fast);
    ~RowBlocks();
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;

    Place append(const RowWriter& row);
    // Writes a changed row over the old one when it fits there, or else anew; returns its place.
    // oldEnd is where the old row ends, as read through at(old) just before.
    Place replace(Place old, const unsigned char* oldEnd, const RowWriter& row);
    const unsigned char* at(Place place) const;

    // Visits the rows in the order they were appended, for a table whose rows are never
    // replaced; the visitor returns where the row it read ends. A row's bytes stay valid during
    // its visit, whatever the visitor reads meanwhile.
    template <class Visit>
    void forEachRow(Visit&& visit) const {
        std::unique_ptr<unsigned char[]> buffer = visitBuffer();
        for (std::size_t i = 0; i <= packed_.size(); ++i) {
            std::uint32_t used = 0;
            const unsigned char* p = rowsOf(i, buffer, used);
            const unsigned char* end = p + used;
            while (p < end) p = visit(p);
        }
    }

private:
    // A filled block as its compressed bytes (none while it is being compressed); room is what
    // its place in the file can hold.
    struct Packed {
        unsigned char* at;
        std::uint32_t size;
        std::uint32_t room;
        std::uint32_t used;  // its rows' bytes
    };
    // A decompressed block kept for reads by place.
    struct Slot {
        std::size_t block = SIZE_MAX;
        std::uint64_t lastUse = 0;
        bool changed = false;
        std::unique_ptr<unsigned char[]> bytes;
    };
    static constexpr std::size_t Slots = 4;

    unsigned char* rowAt(Place place) const;
    Slot& slotOf(std::size_t block) const;
    void putBack(Slot& slot) const;
    void pack();
    void settleUpTo(std::size_t block) const;
    void settleOne() const;
    void store(Packed& block, const unsigned char* packed, std::size_t size) const;
    void unpack(std::size_t block, unsigned char* into) const;
    BlockPacker::Job* pendingJob(std::size_t block) const;
    const unsigned char* rowsOf(std::size_t block, std::unique_ptr<unsigned char[]>& buffer,
                                std::uint32_t& used) const;
    void read(std::size_t block, std::unique_ptr<unsigned char[]>& into) const;
    void readAheadFrom(std::size_t block) const;
    std::unique_ptr<unsigned char[]> visitBuffer() const;

    ScratchFile& file_;
    BlockCodec::Kind packing_;
    mutable std::vector<Packed> packed_;        // a block is packed again when a changed copy leaves its slot
    std::unique_ptr<unsigned char[]> filling_;  // the block after the packed ones
    std::uint32_t fillingUsed_ = 0;
    // The compressed blocks follow each other in chunks of the file.
    mutable unsigned char* chunk_ = nullptr;
    mutable std::size_t chunkUsed_ = 0;
    mutable BlockCodec codec_;  // for reads and for a changed block
    mutable std::unique_ptr<unsigned char[]> packBuffer_;
    mutable std::array<Slot, Slots> slots_;
    mutable Slot* recent_ = nullptr;
    mutable std::uint64_t uses_ = 0;
    // The last blocks filled, being compressed, in block order; their plain bytes serve reads.
    mutable std::deque<std::unique_ptr<BlockPacker::Job>> pending_;
    mutable std::unique_ptr<unsigned char[]> spare_;  // a plain block to fill next
    // Blocks after the last ones read in order, read ahead by the packer's thread: two runs of
    // them, so that one is read while the other is used.
    struct Ahead {
        BlockPacker::Job job;
        std::vector<std::unique_ptr<unsigned char[]>> bytes;
        std::vector<bool> taken;       // handed over, or decompressed elsewhere
        std::size_t first = SIZE_MAX;  // the run's first block; SIZE_MAX when there is no run
    };
    mutable std::array<Ahead, 2> ahead_;
    mutable std::size_t lastRead_ = SIZE_MAX;  // the block decompressed last
    std::unique_ptr<BlockPacker> packer_;      // last: it stops before the jobs go
};
