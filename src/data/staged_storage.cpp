#include "data/staged_storage.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/byte_equality.h"
#include "data/byte_hash.h"
#include "data/scratch_file.h"
#include "data/tallivar_error.h"

namespace {

// A block holds 16 KiB of rows; a place is the block's number in the top eighteen bits and
// the byte in the lower fourteen, so the rows of one table may take up to 4 GiB. A larger block
// compresses a little better, but a read by place decompresses a whole block, and a posting in
// date order of a file that is not reads a block for each row.
constexpr int OffsetBits = 14;
constexpr std::uint32_t BlockBytes = 1u << OffsetBits;
constexpr std::size_t MostBlocks = std::size_t{1} << (32 - OffsetBits);
static_assert(RowWriter::MostBytes <= BlockBytes);

// The compressed blocks follow each other in chunks of the scratch file.
constexpr std::size_t ChunkBytes = 256 * 1024;

// Every byte as a text of its own: a text of one byte (a cleared flag, a type) is kept in the
// row, and read back as a view of its byte here, which never moves.
constexpr auto SingleBytes = [] {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return bytes;
}();
constexpr char NoText[1] = {0};

// The texts kept once: their bytes in blocks of their own, found again by a hash table.
constexpr std::size_t TextBlockBytes = 256 * 1024;

[[noreturn]] void outOfRoom() {
    throw TallivarError(ErrorNumber::OutOfMemory,
                        QStringLiteral("The staged transactions need more than 4 GiB"), {},
                        QStringLiteral("StagedTransactions"));
}

[[noreturn]] void unreadable() {
    throw TallivarError(ErrorNumber::TableCorrupted,
                        QStringLiteral("A block of the staged transactions cannot be read back"), {},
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

// A text as one number: 0 for none, a byte b as 2b + 1, a text kept once as 2 (its number + 1).
void StagedTexts::write(RowWriter& row, QByteArrayView utf8) {
    if (utf8.size() <= 1) {
        row.unsignedNumber(utf8.isEmpty() ? 0 : std::uint64_t{static_cast<unsigned char>(utf8[0])} << 1 | 1);
        return;
    }
    row.unsignedNumber((std::uint64_t{store_->idOfRecent(utf8)} + 1) << 1);
}

QByteArrayView StagedTexts::read(RowReader& row) const {
    const std::uint64_t tag = row.unsignedNumber();
    if (tag & 1) return QByteArrayView(SingleBytes.data() + (tag >> 1), 1);
    if (tag == 0) return QByteArrayView(NoText, 0);
    return store_->view(static_cast<std::uint32_t>((tag >> 1) - 1));
}

RowBlocks::RowBlocks(ScratchFile& file, BlockCodec::Kind packing)
    : file_(file),
      packing_(packing),
      filling_(std::make_unique_for_overwrite<unsigned char[]>(BlockBytes)),
      codec_(packing) {}

RowBlocks::~RowBlocks() = default;

RowBlocks::Place RowBlocks::append(const RowWriter& row) {
    const auto size = static_cast<std::uint32_t>(row.size());
    if (fillingUsed_ + size > BlockBytes) pack();
    std::memcpy(filling_.get() + fillingUsed_, row.data(), size);
    const Place place = static_cast<Place>(packed_.size() << OffsetBits | fillingUsed_);
    fillingUsed_ += size;
    return place;
}

RowBlocks::Place RowBlocks::replace(Place old, const unsigned char* oldEnd, const RowWriter& row) {
    const std::size_t block = old >> OffsetBits;
    const auto room = static_cast<std::size_t>(oldEnd - rowAt(old));  // read where the caller read
    if (room < row.size()) return append(row);
    settleUpTo(block);  // a block being compressed must not change
    std::memcpy(rowAt(old), row.data(), row.size());
    if (block < packed_.size()) recent_->changed = true;  // rowAt read it into recent_
    return old;
}

const unsigned char* RowBlocks::at(Place place) const { return rowAt(place); }

unsigned char* RowBlocks::rowAt(Place place) const {
    const std::size_t block = place >> OffsetBits;
    const std::size_t offset = place & (BlockBytes - 1);
    if (recent_ && recent_->block == block) return recent_->bytes.get() + offset;  // mostly
    if (block == packed_.size()) return filling_.get() + offset;
    if (BlockPacker::Job* job = pendingJob(block)) return job->plain.get() + offset;
    return slotOf(block).bytes.get() + offset;
}

BlockPacker::Job* RowBlocks::pendingJob(std::size_t block) const {
    const std::size_t first = packed_.size() - pending_.size();
    return block >= first && block < packed_.size() ? pending_[block - first].get() : nullptr;
}

// The filled block goes to be compressed and the filling starts again; its number is the next
// one. A few blocks may wait to be compressed; their plain bytes serve reads meanwhile.
void RowBlocks::pack() {
    constexpr std::size_t MostPending = 8;
    if (packed_.size() + 2 > MostBlocks) outOfRoom();
    while (!pending_.empty() && (pending_.size() >= MostPending || packer_->isDone(*pending_.front())))
        settleOne();
    if (!packer_) packer_ = std::make_unique<BlockPacker>(packing_);
    std::unique_ptr<unsigned char[]> next =
        spare_ ? std::move(spare_) : std::make_unique_for_overwrite<unsigned char[]>(BlockBytes);
    auto job = std::make_unique<BlockPacker::Job>();
    job->plain = std::move(filling_);
    job->used = fillingUsed_;
    packed_.reserve(packed_.size() + 1);
    pending_.push_back(std::move(job));
    packed_.push_back({nullptr, 0, 0, fillingUsed_});
    filling_ = std::move(next);
    fillingUsed_ = 0;
    packer_->start(*pending_.back());
}

void RowBlocks::settleUpTo(std::size_t block) const {
    while (pendingJob(block)) settleOne();
}

// The oldest block being compressed, once it is, gets its place in the file.
void RowBlocks::settleOne() const {
    BlockPacker::Job& job = *pending_.front();
    packer_->finish(job);
    if (!job.ok) throw std::bad_alloc();  // the compressor had no memory
    store(packed_[packed_.size() - pending_.size()], job.packed.get(), job.packedSize);
    if (!spare_) spare_ = std::move(job.plain);
    pending_.pop_front();
}

// Writes a block's compressed bytes into its place in the file, or into a new place when they
// no longer fit there (a changed row may compress worse).
void RowBlocks::store(Packed& block, const unsigned char* packed, std::size_t bytes) const {
    const auto size = static_cast<std::uint32_t>(bytes);
    if (size > block.room) {
        if (!chunk_ || chunkUsed_ + size > ChunkBytes) {
            if (chunk_) ScratchFile::release(chunk_, ChunkBytes);  // read again only by place
            chunk_ = file_.newBlock(ChunkBytes);
            chunkUsed_ = 0;
        }
        block.at = chunk_ + chunkUsed_;
        block.room = size;
        chunkUsed_ += size;
    }
    std::memcpy(block.at, packed, size);
    block.size = size;
}

void RowBlocks::unpack(std::size_t block, unsigned char* into) const {
    const Packed& p = packed_[block];
    if (!codec_.decompress(p.at, p.size, into, p.used)) unreadable();
}

// The slot that holds the block, read into the slot used longest ago when none does.
RowBlocks::Slot& RowBlocks::slotOf(std::size_t block) const {
    if (recent_ && recent_->block == block) return *recent_;
    Slot* slot = &slots_[0];
    for (Slot& s : slots_) {
        if (s.block == block) {
            slot = &s;
            break;
        }
        if (s.lastUse < slot->lastUse) slot = &s;
    }
    if (slot->block != block) {
        putBack(*slot);
        if (!slot->bytes) slot->bytes = std::make_unique_for_overwrite<unsigned char[]>(BlockBytes);
        slot->block = SIZE_MAX;  // until the read has succeeded
        read(block, slot->bytes);
        slot->block = block;
    }
    slot->lastUse = ++uses_;
    recent_ = slot;
    return *slot;
}

void RowBlocks::putBack(Slot& slot) const {
    if (!slot.changed) return;
    // A run still reading the old bytes ahead is let finish before they are written over.
    for (Ahead& a : ahead_)
        if (a.first != SIZE_MAX && slot.block >= a.first && slot.block < a.first + a.bytes.size())
            packer_->finish(a.job);
    Packed& block = packed_[slot.block];
    if (!packBuffer_) packBuffer_ = std::make_unique_for_overwrite<unsigned char[]>(codec_.bound(BlockBytes));
    const std::size_t size = codec_.compress(slot.bytes.get(), block.used, packBuffer_.get());
    if (size == 0) throw std::bad_alloc();
    store(block, packBuffer_.get(), size);
    slot.changed = false;
}

// A block's rows for a visit, copied into the visit's buffer unless they are the filling block:
// reads by place during the visit may change what the slots hold.
const unsigned char* RowBlocks::rowsOf(std::size_t block, std::unique_ptr<unsigned char[]>& buffer,
                                       std::uint32_t& used) const {
    if (block == packed_.size()) {
        used = fillingUsed_;
        return filling_.get();
    }
    used = packed_[block].used;
    if (const BlockPacker::Job* job = pendingJob(block)) {
        std::memcpy(buffer.get(), job->plain.get(), used);
        return buffer.get();
    }
    for (const Slot& s : slots_)
        if (s.block == block && s.changed) {
            std::memcpy(buffer.get(), s.bytes.get(), used);
            return buffer.get();
        }
    read(block, buffer);
    return buffer.get();
}

// Decompresses a block into the buffer, or hands over its bytes read ahead. A read that follows
// the one before has the blocks after it read ahead. A block still being read ahead is quicker to
// decompress here than to wait for.
void RowBlocks::read(std::size_t block, std::unique_ptr<unsigned char[]>& into) const {
    const bool sequential = block == lastRead_ + 1;
    lastRead_ = block;
    for (Ahead& a : ahead_) {
        if (a.first == SIZE_MAX || block < a.first || block >= a.first + a.bytes.size()) continue;
        const std::size_t i = block - a.first;
        if (a.taken[i]) break;  // handed over already: the run holds another block's bytes there
        a.taken[i] = true;
        if (!packer_->isDone(a.job)) break;
        if (!a.job.reads[i].ok) unreadable();
        std::swap(into, a.bytes[i]);
        readAheadFrom(a.first + a.bytes.size());
        return;
    }
    unpack(block, into.get());
    if (sequential) readAheadFrom(block + 1);
}

// Starts reading a run of blocks ahead, from the block given, unless they are being read ahead
// already; none that a slot holds, or that is being compressed, or after one of those.
void RowBlocks::readAheadFrom(std::size_t block) const {
    constexpr std::size_t RunBlocks = 8;
    if (!packer_) return;
    Ahead* free = nullptr;
    for (Ahead& a : ahead_) {
        if (a.first == SIZE_MAX) {
            free = &a;
            continue;
        }
        const bool usedUp = std::find(a.taken.begin(), a.taken.end(), false) == a.taken.end();
        if (usedUp && packer_->isDone(a.job))
            free = &a;
        else if (block >= a.first && block < a.first + a.bytes.size())
            return;  // read already
    }
    if (!free) return;
    free->first = SIZE_MAX;
    free->job.reads.clear();
    for (std::size_t b = block; b < block + RunBlocks && b < packed_.size() && !pendingJob(b); ++b) {
        bool held = false;
        for (const Slot& s : slots_) held = held || s.block == b;
        if (held) break;
        const std::size_t i = b - block;
        if (free->bytes.size() <= i) free->bytes.push_back(nullptr);
        if (!free->bytes[i]) free->bytes[i] = std::make_unique_for_overwrite<unsigned char[]>(BlockBytes);
        const Packed& p = packed_[b];
        free->job.reads.push_back({p.at, p.size, free->bytes[i].get(), p.used, false});
    }
    if (free->job.reads.empty()) return;
    free->bytes.resize(free->job.reads.size());
    free->taken.assign(free->bytes.size(), false);
    free->first = block;
    free->job.done = false;
    packer_->start(free->job);
}

std::unique_ptr<unsigned char[]> RowBlocks::visitBuffer() const {
    return std::make_unique_for_overwrite<unsigned char[]>(BlockBytes);
}
