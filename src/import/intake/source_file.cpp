#include "import/intake/source_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Where the kernel's largest runs of pages start: a mapping aligned so lets a part of it be
// handed back without the next read mapping the whole run again.
constexpr std::size_t HugeAlignment = std::size_t{1} << 21;

// The mappings the SIGBUS handler may mend, one slot each. A handler can only read plain
// atomics, so the slots are a fixed array.
struct GuardSlot {
    std::atomic<std::uintptr_t> from{0};
    std::atomic<std::uintptr_t> to{0};
    std::atomic<bool> lost{false};
    std::atomic<bool> taken{false};
};
constexpr int GuardSlots = 64;
GuardSlot guards[GuardSlots];
struct sigaction previousAction {};

// A page of a guarded mapping that cannot be read is replaced by zeros and its mapping marked;
// any other SIGBUS goes to the handler that was there before (by default, the end of the
// process), by putting it back and letting the faulting access run again.
void onBusError(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& g : guards) {
        if (at >= g.from.load() && at < g.to.load()) {
            const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
            void* start = reinterpret_cast<void*>(at / page * page);
            if (::mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
                g.lost = true;
                return;
            }
            break;
        }
    }
    ::sigaction(SIGBUS, &previousAction, nullptr);
}

void installGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

int takeGuard(const char* from, std::size_t bytes) {
    installGuard();
    for (int i = 0; i < GuardSlots; ++i) {
        bool free = false;
        if (guards[i].taken.compare_exchange_strong(free, true)) {
            guards[i].lost = false;
            guards[i].from = reinterpret_cast<std::uintptr_t>(from);
            guards[i].to = reinterpret_cast<std::uintptr_t>(from) + bytes;
            return i;
        }
    }
    return -1;
}

void dropGuard(int slot) {
    if (slot < 0) return;
    guards[slot].to = 0;
    guards[slot].from = 0;
    guards[slot].taken = false;
}

std::size_t roundUpToPages(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A SHA-256 taken in pieces; no error is expected from a digest OpenSSL always has.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
    }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* bytes, std::size_t n) { EVP_DigestUpdate(context_, bytes, n); }
    QByteArray result() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, digest, &size);
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size));
    }

private:
    EVP_MD_CTX* context_;
};

}  // namespace

struct SourceFile::Hashing : Sha256 {};
void SourceFile::EndHashing::operator()(Hashing* h) const noexcept { delete h; }

SourceFile::~SourceFile() { close(); }

SourceFile::SourceFile(SourceFile&& other) noexcept { *this = std::move(other); }

SourceFile& SourceFile::operator=(SourceFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        read_ = other.read_;
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        reserved_ = std::exchange(other.reserved_, nullptr);
        reservedBytes_ = std::exchange(other.reservedBytes_, 0);
        guard_ = std::exchange(other.guard_, -1);
        hashing_ = std::move(other.hashing_);
        sha256_ = std::move(other.sha256_);
    }
    return *this;
}

std::optional<QString> SourceFile::map(int fd, const QString& path, const struct stat& st) {
    close();
    fd_ = fd;
    path_ = path;
    read_ = st;
    hashing_.reset(new Hashing);
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ == 0) return std::nullopt;
    const std::size_t mapped = roundUpToPages(size_);
    reservedBytes_ = mapped + HugeAlignment;
    reserved_ =
        ::mmap(nullptr, reservedBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved_ == MAP_FAILED) {
        reserved_ = nullptr;
        if (errno == ENOMEM) throw std::bad_alloc();  // no room in the address space: the error trap's 43
        return QStringLiteral("The file %1 cannot be read: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    const auto at =
        (reinterpret_cast<std::uintptr_t>(reserved_) + HugeAlignment - 1) / HugeAlignment * HugeAlignment;
    void* p = ::mmap(reinterpret_cast<void*>(at), mapped, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
    if (p == MAP_FAILED)
        return QStringLiteral("The file %1 cannot be read: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    data_ = static_cast<const char*>(p);
    guard_ = takeGuard(data_, mapped);
    if (guard_ < 0) return QStringLiteral("The file %1 cannot be read: too many files are open").arg(path);
    return std::nullopt;
}

void SourceFile::hashRead(const char* piece, std::size_t bytes) { hashing_->add(piece, bytes); }

void SourceFile::finishHash() {
    sha256_ = hashing_->result();
    hashing_.reset();
}

void SourceFile::unmap() noexcept {
    // A page lost before the mapping goes still counts as a change.
    if (guard_ >= 0 && guards[guard_].lost) read_.st_size = -1;
    dropGuard(std::exchange(guard_, -1));
    if (reserved_) ::munmap(reserved_, reservedBytes_);
    reserved_ = nullptr;
    reservedBytes_ = 0;
    data_ = nullptr;
}

void SourceFile::close() noexcept {
    unmap();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<QString> SourceFile::change(bool readAgain) const {
    if (fd_ < 0) return std::nullopt;  // not read from a file
    const auto changed = [&](const QString& why) {
        return QStringLiteral(
                   "The file %1 has changed since it was read: %2\n\n"
                   "No Transactions were imported. Get the QIF file again to import what it "
                   "holds now")
            .arg(path_, why);
    };
    struct stat now {};
    if ((guard_ >= 0 && guards[guard_].lost) || read_.st_size < 0 || ::fstat(fd_, &now) != 0)
        return changed(QStringLiteral("part of it can no longer be read"));
    if (now.st_size != read_.st_size) return changed(QStringLiteral("its size is not the same"));
    if (!sameTime(now.st_mtim, read_.st_mtim))
        return changed(QStringLiteral("its modification time is not the same"));
    if (!readAgain) return std::nullopt;
    Sha256 hash;
    std::vector<char> buffer(std::size_t{1} << 18);
    for (off_t at = 0; at < read_.st_size;) {
        const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return changed(QStringLiteral("part of it can no longer be read"));
        hash.add(buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
    if (hash.result() != sha256_) return changed(QStringLiteral("its contents are not the same"));
    return std::nullopt;
}
