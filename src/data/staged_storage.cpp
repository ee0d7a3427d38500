#include "data/staged_storage.h"

#include <array>
#include <cstring>

#include "data/byte_equality.h"
#include "data/byte_hash.h"
#include "data/scratch_file.h"
#include "data/tallivar_error.h"

namespace {

// A block holds 256 KiB of rows; a place is the block's number in the top fourteen bits and
// the byte in the lower eighteen, so the rows of one table may take up to 4 GiB.
constexpr int OffsetBits = 18;
constexpr std::uint32_t BlockBytes = 1u << OffsetBits;
constexpr std::size_t MostBlocks = std::size_t{1} << (32 - OffsetBits);

// Texts of up to this many bytes (a cleared flag, a type, most cheque numbers) are kept in the
// row: looking them up would cost more than they take.
constexpr qsizetype ShortText = 6;

// The texts kept once: their bytes in blocks of their own, found again by a hash table.
constexpr std::size_t TextBlockBytes = 256 * 1024;

[[noreturn]] void outOfRoom() {
    throw TallivarError(ErrorNumber::OutOfMemory,
                        QStringLiteral("The staged transactions need more than 4 GiB"), {},
                        QStringLiteral("StagedTransactions"));
}

std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

}  // namespace

void RowWriter::tooLong() {
    throw TallivarError(ErrorNumber::OutOfMemory, QStringLiteral("A staged row is too long"), {},
                        QStringLiteral("StagedTransactions"));
}

std::uint64_t RowReader::unsignedNumber() {
    std::uint64_t value = *p_ & 0x7F;
    int shift = 7;
    while (*p_++ & 0x80) {
        value |= static_cast<std::uint64_t>(*p_ & 0x7F) << shift;
        shift += 7;
    }
    return value;
}

std::int64_t RowReader::number() { return unzigzag(unsignedNumber()); }

struct StagedTexts::Store {
    struct Entry {
        const char* data;
        std::uint32_t size;
    };
    explicit Store(ScratchFile& f) : file(f) {}

    ScratchFile& file;
    char* block = nullptr;                   // the block being filled
    std::size_t blockUsed = TextBlockBytes;  // no block yet
    std::vector<Entry> entries;
    std::vector<std::uint32_t> table;  // entry number + 1; 0 is a free slot
    // The texts last written, by where their bytes stood: the rows of a transaction repeat its
    // payee and memo, and a parse hands the same bytes again for a category or a date. A hit
    // still compares the bytes, since memory handed over once may hold another text later.
    struct Recent {
        const char* at = nullptr;
        std::uint32_t id = 0;
    };
    static constexpr int RecentBits = 6;
    std::array<Recent, std::size_t{1} << RecentBits> recent{};

    QByteArrayView view(std::uint32_t id) const { return QByteArrayView(entries[id].data, entries[id].size); }

    std::uint32_t idOfRecent(QByteArrayView utf8) {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(utf8.data()));
        Recent& r = recent[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - RecentBits))];
        if (r.at == utf8.data() && sameBytes(view(r.id), utf8)) return r.id;
        const std::uint32_t id = idOf(utf8);
        r = {utf8.data(), id};
        return id;
    }

    std::uint32_t idOf(QByteArrayView utf8) {
        if (entries.size() * 2 >= table.size()) grow();
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = bytesHash(utf8) & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = table[i];
            if (slot == 0) {
                table[i] = add(utf8) + 1;
                return table[i] - 1;
            }
            if (sameBytes(view(slot - 1), utf8)) return slot - 1;
        }
    }

    std::uint32_t add(QByteArrayView utf8) {
        const auto size = static_cast<std::size_t>(utf8.size());
        if (size > TextBlockBytes / 4) {
            // A long text gets a block of its own, so that the shared blocks stay well filled.
            char* own = reinterpret_cast<char*>(file.newBlock(size));
            std::memcpy(own, utf8.data(), size);
            return record(own, size);
        }
        if (blockUsed + size > TextBlockBytes) {
            // A filled block is read again only for the texts that rows repeat.
            if (block) ScratchFile::release(block, TextBlockBytes);
            block = reinterpret_cast<char*>(file.newBlock(TextBlockBytes));
            blockUsed = 0;
        }
        char* at = block + blockUsed;
        std::memcpy(at, utf8.data(), size);
        blockUsed += size;
        return record(at, size);
    }

    std::uint32_t record(const char* at, std::size_t size) {
        if (entries.size() >= 0x7FFFFFFF || size > 0xFFFFFFFF) outOfRoom();
        entries.push_back({at, static_cast<std::uint32_t>(size)});
        return static_cast<std::uint32_t>(entries.size() - 1);
    }

    void grow() {
        std::vector<std::uint32_t> bigger(std::max<std::size_t>(1024, table.size() * 2), 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::uint32_t slot : table) {
            if (slot == 0) continue;
            std::size_t i = bytesHash(view(slot - 1)) & mask;
            while (bigger[i] != 0) i = (i + 1) & mask;
            bigger[i] = slot;
        }
        table.swap(bigger);
    }
};

StagedTexts::StagedTexts(ScratchFile& file) : store_(std::make_unique<Store>(file)) {}
StagedTexts::~StagedTexts() = default;

void StagedTexts::write(RowWriter& row, QByteArrayView utf8) {
    if (utf8.size() <= ShortText) {
        row.unsignedNumber(static_cast<std::uint64_t>(utf8.size()) << 1 | 1);
        row.raw(utf8);
        return;
    }
    row.unsignedNumber(static_cast<std::uint64_t>(store_->idOfRecent(utf8)) << 1);
}

QByteArrayView StagedTexts::read(RowReader& row) const {
    const std::uint64_t tag = row.unsignedNumber();
    if ((tag & 1) == 0) return store_->view(static_cast<std::uint32_t>(tag >> 1));
    return row.raw(static_cast<qsizetype>(tag >> 1));
}

RowBlocks::Place RowBlocks::append(const RowWriter& row) {
    const auto size = static_cast<std::uint32_t>(row.size());
    if (size > BlockBytes) outOfRoom();
    if (blocks_.empty() || blocks_.back().used + size > BlockBytes) {
        if (blocks_.size() == MostBlocks) outOfRoom();
        blocks_.push_back({file_.newBlock(BlockBytes), 0});
        if (blocks_.size() > 1) release(blocks_.size() - 2);  // filled
    }
    Block& b = blocks_.back();
    std::memcpy(b.data + b.used, row.data(), size);
    const Place place = static_cast<Place>((blocks_.size() - 1) << OffsetBits | b.used);
    b.used += size;
    return place;
}

RowBlocks::Place RowBlocks::replace(Place old, const unsigned char* oldEnd, const RowWriter& row) {
    const unsigned char* start = at(old);
    if (static_cast<std::size_t>(oldEnd - start) < row.size()) return append(row);
    std::memcpy(const_cast<unsigned char*>(start), row.data(), row.size());
    return old;
}

const unsigned char* RowBlocks::at(Place place) const {
    const std::size_t block = place >> OffsetBits;
    if (block != recent_[0]) noteRead(block);
    return blocks_[block].data + (place & (BlockBytes - 1));
}

void RowBlocks::noteRead(std::size_t block) const {
    if (block != recent_[1] && recent_[1] != SIZE_MAX) release(recent_[1]);
    recent_[1] = recent_[0];
    recent_[0] = block;
}

// The block being appended to stays: the next row goes there.
void RowBlocks::release(std::size_t block) const {
    if (block + 1 < blocks_.size()) ScratchFile::release(blocks_[block].data, BlockBytes);
}
