#pragma once

#include <QString>
#include <cstddef>
#include <vector>

// Working memory kept in an unnamed temporary file instead of in the process: what a large
// import holds (the QIF file's text, the staged rows) lives in the file's pages, mapped, and
// the pages the program has finished with for now are handed back to the kernel (release).
// The kernel keeps them in its page cache, or writes them to the file when memory is short; a
// page handed back and read again is read from there, with its bytes as they were. Every byte
// keeps its address while the file lives, so a view into it never dangles.
//
// The file has no name: nothing is left behind however the process ends. It is made in the
// system's temporary folder (TMPDIR). A failure to make or grow it is thrown as TallivarError,
// numbered by its cause (a full disk, no memory for the mapping, ...).
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The folder the files are made in.
    static QString folder();
    // The memory page size: mappings and releases are in whole pages.
    static std::size_t pageSize();

    // A new block of `bytes` (rounded up to whole pages) at the end of the file, its disk space
    // taken at once, mapped, zero-filled; it stays mapped at its address while the file lives.
    unsigned char* newBlock(std::size_t bytes);

    // Writes `bytes` at the end of the file (not mapped; map() maps them).
    void append(const char* data, std::size_t bytes);
    std::size_t size() const { return size_; }
    // Maps the file's first `bytes`, read and write, in one run of addresses; once only.
    char* map(std::size_t bytes);

    // Address space for `bytes` is set aside before a long copy, so that a file too large for
    // it is refused before any of it is written. map() then uses it.
    void reserve(std::size_t bytes);

    // Hands the whole pages within [at, at + bytes) back to the kernel; their bytes stay.
    static void release(const void* at, std::size_t bytes);

private:
    void open();
    void close() noexcept;

    struct Mapping {
        void* at;
        std::size_t bytes;
    };
    int fd_ = -1;
    std::size_t size_ = 0;
    std::vector<Mapping> mappings_;
    Mapping reserved_{nullptr, 0};
};
