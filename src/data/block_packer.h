#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Compresses a block of staged rows and reads it back: Fast (LZ4) reads back quickest, for a
// table read by place and often; Dense (zstd) takes less room, for a table read in order.
class BlockCodec {
public:
    enum class Kind { Fast, Dense };

    explicit BlockCodec(Kind kind);
    ~BlockCodec();
    BlockCodec(const BlockCodec&) = delete;
    BlockCodec& operator=(const BlockCodec&) = delete;

    // The most bytes a block of `bytes` compresses into.
    std::size_t bound(std::size_t bytes) const;
    // Returns the compressed size; `out` holds bound(size) bytes.
    std::size_t compress(const unsigned char* plain, std::size_t size, unsigned char* out);
    // Whether the bytes decompress into exactly `size` bytes.
    bool decompress(const unsigned char* packed, std::size_t packedSize, unsigned char* out,
                    std::size_t size);

private:
    Kind kind_;
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

// Compresses filled blocks on a thread of its own while the rows go on being written, and reads
// ahead the blocks a pass in order reads next. What a job reads stays unchanged until finish()
// has returned. Without a thread (none could be started) start() does the work at once.
class BlockPacker {
public:
    struct Job {
        // To compress: plain's used bytes into packed; ok says whether they were.
        std::unique_ptr<unsigned char[]> plain;
        std::uint32_t used = 0;
        std::unique_ptr<unsigned char[]> packed;
        std::size_t packedSize = 0;
        bool ok = false;
        // To read ahead instead: each compressed block into its buffer.
        struct Read {
            const unsigned char* source;
            std::size_t size;
            unsigned char* into;
            std::uint32_t used;
            bool ok;
        };
        std::vector<Read> reads;
        bool done = false;  // under the packer's lock
    };

    explicit BlockPacker(BlockCodec::Kind kind);
    ~BlockPacker();  // waits for the block being compressed; the others are dropped
    BlockPacker(const BlockPacker&) = delete;
    BlockPacker& operator=(const BlockPacker&) = delete;

    void start(Job& job);
    bool isDone(Job& job);
    void finish(Job& job);  // waits until the job is done

private:
    void run();
    void work(Job& job);

    BlockCodec codec_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
