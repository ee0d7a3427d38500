#include "data/scratch_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <new>
#include <utility>

#include "data/tallivar_error.h"

namespace {

// Where the kernel's largest runs of pages start: 2 MiB.
constexpr std::size_t HugeAlignment = std::size_t{1} << 21;

std::size_t roundUpToPages(std::size_t bytes) {
    const std::size_t page = ScratchFile::pageSize();
    return (bytes + page - 1) / page * page;
}

[[noreturn]] void refuse(int cause, const QString& what) {
    if (cause == ENOMEM) throw std::bad_alloc();
    TallivarError e =
        fileError(cause, ErrorNumber::WriteFailed, ScratchFile::folder(),
                  QStringLiteral("Cannot %1 a temporary file in %2").arg(what, ScratchFile::folder()));
    const QString folder = ScratchFile::folder();
    const QString naming = qEnvironmentVariableIsSet("TMPDIR")
                               ? QStringLiteral("the temporary folder %1 (TMPDIR)").arg(folder)
                               : QStringLiteral("the temporary folder %1").arg(folder);
    if (const QString why = folderCause(cause, folder, naming); !why.isEmpty()) e.withCause(why);
    throw e;
}

void* mapped(void* at, std::size_t bytes, int flags, int fd, std::size_t offset) {
    void* p = ::mmap(at, bytes, PROT_READ | PROT_WRITE, flags, fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) refuse(errno, QStringLiteral("map"));
    return p;
}

}  // namespace

ScratchFile::ScratchFile() = default;
ScratchFile::~ScratchFile() { close(); }

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      mappings_(std::move(other.mappings_)),
      reserved_(std::exchange(other.reserved_, {nullptr, 0})) {
    other.mappings_.clear();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
        mappings_ = std::move(other.mappings_);
        other.mappings_.clear();
        reserved_ = std::exchange(other.reserved_, {nullptr, 0});
    }
    return *this;
}

// A TMPDIR that names no folder is kept as it is, so that the error names it.
QString ScratchFile::folder() {
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? qEnvironmentVariable("TMPDIR") : temp;
}

std::size_t ScratchFile::pageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

void ScratchFile::open() {
    if (fd_ >= 0) return;
    const QByteArray dir = QFile::encodeName(folder());
    fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    // Without O_TMPFILE here: a private name, taken away at once.
    QByteArray name = dir + "/bs419-scratch-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) refuse(errno, QStringLiteral("make"));
    ::unlink(name.constData());
}

void ScratchFile::close() noexcept {
    for (const Mapping& m : mappings_) ::munmap(m.at, m.bytes);
    mappings_.clear();
    if (reserved_.at) ::munmap(reserved_.at, reserved_.bytes);
    reserved_ = {nullptr, 0};
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

unsigned char* ScratchFile::newBlock(std::size_t bytes) {
    open();
    const std::size_t n = roundUpToPages(bytes);
    // Disk space is taken now: a full disk is an error here, never a fault when a page of the
    // mapping is first written.
    if (const int cause = ::posix_fallocate(fd_, static_cast<off_t>(size_), static_cast<off_t>(n)))
        refuse(cause, QStringLiteral("grow"));
    // Room for the record first: a mapping made is always recorded, so it is always unmapped.
    if (mappings_.size() == mappings_.capacity()) mappings_.reserve(2 * mappings_.size() + 8);
    void* p = mapped(nullptr, n, MAP_SHARED, fd_, size_);
    mappings_.push_back({p, n});
    size_ += n;
    return static_cast<unsigned char*>(p);
}

void ScratchFile::append(const char* data, std::size_t bytes) {
    open();
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd_, data, bytes, static_cast<off_t>(size_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(errno, QStringLiteral("write"));
        data += n;
        bytes -= static_cast<std::size_t>(n);
        size_ += static_cast<std::size_t>(n);
    }
}

void ScratchFile::reserve(std::size_t bytes) {
    if (reserved_.at) {
        if (reserved_.bytes - HugeAlignment >= roundUpToPages(bytes)) return;
        ::munmap(reserved_.at, reserved_.bytes);
        reserved_ = {nullptr, 0};
    }
    const std::size_t n = roundUpToPages(bytes) + HugeAlignment;
    void* p = ::mmap(nullptr, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) refuse(errno, QStringLiteral("map"));
    reserved_ = {p, n};
}

char* ScratchFile::map(std::size_t bytes) {
    static char nothing[1] = {0};
    if (bytes == 0) return nothing;
    open();
    reserve(bytes);
    // The kernel may hold the file's pages in large runs; a mapping that starts where such a run
    // starts lets a part of it be handed back without the next read mapping it all again.
    const auto at =
        (reinterpret_cast<std::uintptr_t>(reserved_.at) + HugeAlignment - 1) / HugeAlignment * HugeAlignment;
    // Over the set-aside addresses; they are unmapped with the reservation.
    return static_cast<char*>(
        mapped(reinterpret_cast<void*>(at), roundUpToPages(bytes), MAP_SHARED | MAP_FIXED, fd_, 0));
}

void ScratchFile::release(const void* at, std::size_t bytes) {
    const std::size_t page = pageSize();
    const auto from = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t start = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + bytes) / page * page;
    // A shared mapping's pages go back to the file's page cache; nothing is lost.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
