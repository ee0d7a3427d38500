#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

// The QIF file the person chose, read in place: mapped read-only, so that its pages are the
// file's own page cache, which the kernel can drop and read again, instead of a private copy.
//
// Another program may cut the file short, or its medium may go away, while the import reads
// it. A page that can no longer be read would stop the process (SIGBUS); here it becomes a page
// of zeros and the file is marked as changed, so the reader carries on and the check before the
// next step refuses the text. Besides that the file's size, modification time and SHA-256 as
// it was read are kept, so a change made on disk meanwhile is found too.
class SourceFile {
public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(SourceFile&& other) noexcept;
    SourceFile& operator=(SourceFile&& other) noexcept;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Takes an open descriptor of a regular file and its stat; maps the file's first st_size
    // bytes. Returns why it could not map them, if it could not.
    std::optional<QString> map(int fd, const QString& path, const struct stat& st);

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The bytes were all read (passed to hash): the SHA-256 of the file as read.
    void hashRead(const char* piece, std::size_t bytes);
    void finishHash();
    const QByteArray& sha256() const { return sha256_; }
    // The mapping is no longer needed (the text was converted into a copy of its own); the
    // descriptor stays for the check.
    void unmap() noexcept;

    // Why the file on disk is no longer what was read, if it is not: its size or modification
    // time differ, a page of it could not be read, or (readAgain) its bytes hash otherwise.
    std::optional<QString> change(bool readAgain) const;

private:
    void close() noexcept;

    int fd_ = -1;
    QString path_;
    struct stat read_ {};
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* reserved_ = nullptr;  // the address space the mapping lies in
    std::size_t reservedBytes_ = 0;
    int guard_ = -1;  // the slot that guards the mapping
    struct Hashing;
    struct EndHashing {
        void operator()(Hashing* h) const noexcept;
    };
    std::unique_ptr<Hashing, EndHashing> hashing_;
    QByteArray sha256_;
};
