#include "data/block_packer.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zstd.h>

#include <system_error>

namespace {

// zstd's fastest level: most of the room of its higher levels, at a fraction of their time.
constexpr int DenseLevel = 1;
// LZ4's high-compression mode at its lowest level: a fifth less room than its fast mode and
// quicker to read back; its higher levels save little more here, for much more time.
constexpr int FastLevel = 1;

}  // namespace

struct BlockCodec::Contexts {
    std::unique_ptr<unsigned char[]> lz4State;
    ZSTD_CCtx* compress = nullptr;
    ZSTD_DCtx* decompress = nullptr;
    ~Contexts() {
        ZSTD_freeCCtx(compress);
        ZSTD_freeDCtx(decompress);
    }
};

BlockCodec::BlockCodec(Kind kind) : kind_(kind), contexts_(std::make_unique<Contexts>()) {}
BlockCodec::~BlockCodec() = default;

std::size_t BlockCodec::bound(std::size_t bytes) const {
    return kind_ == Kind::Fast ? static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes)))
                               : ZSTD_compressBound(bytes);
}

std::size_t BlockCodec::compress(const unsigned char* plain, std::size_t size, unsigned char* out) {
    if (kind_ == Kind::Fast) {
        if (!contexts_->lz4State)
            contexts_->lz4State = std::make_unique_for_overwrite<unsigned char[]>(
                static_cast<std::size_t>(LZ4_sizeofStateHC()));
        const int n = LZ4_compress_HC_extStateHC(
            contexts_->lz4State.get(), reinterpret_cast<const char*>(plain), reinterpret_cast<char*>(out),
            static_cast<int>(size), LZ4_compressBound(static_cast<int>(size)), FastLevel);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (!contexts_->compress && !(contexts_->compress = ZSTD_createCCtx())) throw std::bad_alloc();
    const std::size_t n =
        ZSTD_compressCCtx(contexts_->compress, out, ZSTD_compressBound(size), plain, size, DenseLevel);
    return ZSTD_isError(n) ? 0 : n;
}

bool BlockCodec::decompress(const unsigned char* packed, std::size_t packedSize, unsigned char* out,
                            std::size_t size) {
    if (kind_ == Kind::Fast)
        return LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out),
                                   static_cast<int>(packedSize),
                                   static_cast<int>(size)) == static_cast<int>(size);
    if (!contexts_->decompress && !(contexts_->decompress = ZSTD_createDCtx())) throw std::bad_alloc();
    const std::size_t n = ZSTD_decompressDCtx(contexts_->decompress, out, size, packed, packedSize);
    return !ZSTD_isError(n) && n == size;
}

BlockPacker::BlockPacker(BlockCodec::Kind kind) : codec_(kind) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: each block is compressed as it is handed over.
    }
}

BlockPacker::~BlockPacker() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void BlockPacker::work(Job& job) {
    if (!job.reads.empty()) {
        for (Job::Read& r : job.reads) r.ok = codec_.decompress(r.source, r.size, r.into, r.used);
        return;
    }
    job.packed = std::make_unique_for_overwrite<unsigned char[]>(codec_.bound(job.used));
    job.packedSize = codec_.compress(job.plain.get(), job.used, job.packed.get());
    job.ok = job.packedSize > 0;
}

void BlockPacker::start(Job& job) {
    if (!thread_.joinable()) {
        work(job);
        job.done = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&job);
    }
    work_.notify_one();
}

bool BlockPacker::isDone(Job& job) {
    std::lock_guard lock(mutex_);
    return job.done;
}

void BlockPacker::finish(Job& job) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return job.done; });
}

void BlockPacker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job& job = *queue_.front();
        queue_.pop_front();
        lock.unlock();
        try {
            work(job);
        } catch (const std::bad_alloc&) {
            job.ok = false;  // no memory for the compressed bytes
        }
        lock.lock();
        job.done = true;
        done_.notify_all();
    }
}
