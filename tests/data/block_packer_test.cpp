#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/block_packer.h"

// Blocks handed to the packer's thread come back compressed whole, for both codecs, and stay
// readable while they wait; bytes that are not a compressed block of the size asked are refused.
TEST(BlockPacker, BlocksComeBackWholeAndDamagedOnesAreRefused) {
    for (const BlockCodec::Kind kind : {BlockCodec::Kind::Fast, BlockCodec::Kind::Dense}) {
        BlockPacker packer(kind);
        std::vector<BlockPacker::Job> jobs(20);
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            jobs[j].used = static_cast<std::uint32_t>(1000 + 700 * j);
            jobs[j].plain = std::make_unique<unsigned char[]>(jobs[j].used);
            for (std::uint32_t i = 0; i < jobs[j].used; ++i)
                jobs[j].plain[i] = static_cast<unsigned char>(i % 17 == 0 ? i * j : i % 5);
            packer.start(jobs[j]);
        }
        BlockCodec codec(kind);
        for (BlockPacker::Job& job : jobs) {
            packer.finish(job);
            ASSERT_GT(job.packedSize, 0u);
            std::vector<unsigned char> back(job.used);
            ASSERT_TRUE(codec.decompress(job.packed.get(), job.packedSize, back.data(), job.used));
            EXPECT_EQ(std::memcmp(back.data(), job.plain.get(), job.used), 0);
            EXPECT_FALSE(codec.decompress(job.packed.get(), job.packedSize, back.data(), job.used - 1));
        }
        std::vector<unsigned char> back(jobs[0].used);
        std::vector<unsigned char> damaged(jobs[0].packed.get(), jobs[0].packed.get() + jobs[0].packedSize);
        damaged.resize(damaged.size() / 2);
        EXPECT_FALSE(codec.decompress(damaged.data(), damaged.size(), back.data(), jobs[0].used));
    }
}
