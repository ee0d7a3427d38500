#include <gtest/gtest.h>

#include <cstring>

#include "data/scratch_file.h"
#include "data/tallivar_error.h"

// Pages handed back are read again from the file with their bytes, at the same addresses,
// whether they were written through the mapping or appended and then mapped.
TEST(ScratchFile, PagesHandedBackKeepTheirBytesAndAddresses) {
    ScratchFile file;
    const std::size_t block = 1 << 20;
    unsigned char* a = file.newBlock(block);
    unsigned char* b = file.newBlock(100);  // rounded up to a page
    for (std::size_t i = 0; i < block; ++i) a[i] = static_cast<unsigned char>(i * 7);
    std::memcpy(b, "second", 6);
    ScratchFile::release(a, block);
    ScratchFile::release(b, ScratchFile::pageSize());
    for (std::size_t i = 0; i < block; i += 4093) ASSERT_EQ(a[i], static_cast<unsigned char>(i * 7)) << i;
    EXPECT_EQ(std::memcmp(b, "second", 6), 0);

    ScratchFile text;
    const QByteArray line = "!Type:Bank\n";
    for (int i = 0; i < 50000; ++i) text.append(line.constData(), static_cast<std::size_t>(line.size()));
    char* mapped = text.map(text.size());
    mapped[0] = '?';
    ScratchFile::release(mapped, text.size());
    EXPECT_EQ(QByteArray(mapped, 11), "?Type:Bank\n");
    EXPECT_EQ(QByteArray(mapped + text.size() - 11, 11), line);
    ScratchFile moved = std::move(text);
    EXPECT_EQ(mapped[1], 'T');  // the mapping goes with the file
}

// Without a temporary folder to make the file in, the error says where it was looked for.
TEST(ScratchFile, AMissingTemporaryFolderIsAClearError) {
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/scratch");
    ScratchFile file;
    try {
        file.newBlock(4096);
        ADD_FAILURE() << "no error";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::WriteFailed);
        EXPECT_EQ(e.message(),
                  "Cannot make a temporary file in /nonexistent/scratch: No such file or directory");
    }
    qputenv("TMPDIR", saved);
    if (saved.isEmpty()) qunsetenv("TMPDIR");
}
