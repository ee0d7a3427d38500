#include "import/intake/qif_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes it leaves undefined
// keep their C1 code points, so no byte of the file is lost.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252CodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : b; }

int utf8Length(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// Writes the character's UTF-8 bytes so that they end just before `end`; returns their start.
char* putUtf8Before(char* end, char16_t c) {
    if (c < 0x80) {
        *--end = static_cast<char>(c);
        return end;
    }
    if (c < 0x800) {
        *--end = static_cast<char>(0x80 | (c & 0x3F));
        *--end = static_cast<char>(0xC0 | (c >> 6));
        return end;
    }
    *--end = static_cast<char>(0x80 | (c & 0x3F));
    *--end = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *--end = static_cast<char>(0xE0 | (c >> 12));
    return end;
}

// Converts in the file's own buffer, from the back (the UTF-8 is never shorter, so no byte
// is overwritten before it is read): a large file is never held twice.
QByteArray windows1252ToUtf8(QByteArray bytes) {
    const qsizetype inSize = bytes.size();
    qsizetype outSize = 0;
    for (const char ch : std::as_const(bytes)) outSize += utf8Length(windows1252CodePoint(static_cast<unsigned char>(ch)));
    bytes.resize(outSize);
    char* data = bytes.data();
    char* out = data + outSize;
    for (qsizetype in = inSize; in-- > 0;) out = putUtf8Before(out, windows1252CodePoint(static_cast<unsigned char>(data[in])));
    return bytes;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isBlank(const char* p, qsizetype len) {
    for (qsizetype i = 0; i < len; ++i)
        if (p[i] != ' ' && p[i] != '\t') return false;
    return true;
}

// Line starts are kept as 32-bit offsets into the text: it must stay below 4 GiB.
constexpr qint64 IndexLimit = std::numeric_limits<std::uint32_t>::max();

QString cannotReadText(const QString& path, int err) {
    return QStringLiteral("The file %1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(err)));
}

// Only a regular file has an end: a device or a pipe could be read for ever, or block.
QString notAFileText(const QString& path, mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("%1 is a folder, not a file").arg(path);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("%1 is a device, not a file").arg(path);
    if (S_ISFIFO(mode)) return QStringLiteral("%1 is a pipe (FIFO), not a file").arg(path);
    if (S_ISSOCK(mode)) return QStringLiteral("%1 is a socket, not a file").arg(path);
    return QStringLiteral("%1 is not a regular file").arg(path);
}

// The limit the caller gives, unless the row index allows less.
struct SizeLimit {
    qint64 bytes;
    bool fromHost;  // the host value maxQifBytes sets it

    explicit SizeLimit(qint64 maxBytes) : bytes(std::min(maxBytes, IndexLimit)), fromHost(maxBytes <= IndexLimit) {}

    QString tooLargeText(const QString& path, qint64 size) const {
        return QStringLiteral("The file %1 is %2 bytes, more than the limit of %3 bytes%4")
            .arg(path)
            .arg(size)
            .arg(bytes)
            .arg(fromHost ? QStringLiteral(" (host value maxQifBytes)") : QString());
    }
};

// Why the file that `st` describes is not read, if it is not.
std::optional<QString> refusal(const QString& path, const struct stat& st, const SizeLimit& limit) {
    if (!S_ISREG(st.st_mode)) return notAFileText(path, st.st_mode);
    if (st.st_size > limit.bytes) return limit.tooLargeText(path, st.st_size);
    return std::nullopt;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads to the end but never past the limit; returns why the reading failed, if it did. The
// buffer starts one byte larger than the size fstat gave, so that the end is met without
// growing it; it grows only for a file still being written, and only up to the limit.
std::optional<QString> readBounded(int fd, const QString& path, qint64 size, const SizeLimit& limit,
                                   QByteArray& bytes) {
    bytes.resize(static_cast<qsizetype>(std::min(size, limit.bytes) + 1));
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit.bytes)
                return QStringLiteral("The file %1 grew past the limit of %2 bytes while it was read")
                    .arg(path)
                    .arg(limit.bytes);
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(got + (qint64(1) << 20), limit.bytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return cannotReadText(path, errno);
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return std::nullopt;
}

}  // namespace

QifLines::ReadResult QifLines::readFile(const QString& path, qint64 maxBytes) {
    const SizeLimit limit(maxBytes);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a pipe without a writer would wait for one.
    if (::stat(name.constData(), &st) != 0)
        return {std::nullopt, errno == ENOENT ? QStringLiteral("The file %1 does not exist").arg(path)
                                              : cannotReadText(path, errno)};
    if (const auto why = refusal(path, st, limit)) return {std::nullopt, *why};
    // Without blocking, and looked at again: the path may name something else by now.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return {std::nullopt, cannotReadText(path, errno)};
    if (::fstat(fd.get(), &st) != 0) return {std::nullopt, cannotReadText(path, errno)};
    if (const auto why = refusal(path, st, limit)) return {std::nullopt, *why};
    QByteArray bytes;
    if (const auto failed = readBounded(fd.get(), path, st.st_size, limit, bytes)) return {std::nullopt, *failed};
    QifLines lines = fromBytes(std::move(bytes));
    // Windows-1252 text grows when it becomes UTF-8.
    if (lines.buffer_.size() > IndexLimit)
        return {std::nullopt, QStringLiteral("The file %1 is too large to import: as UTF-8 text it takes %2 bytes, "
                                             "more than %3")
                                  .arg(path)
                                  .arg(lines.buffer_.size())
                                  .arg(IndexLimit)};
    return {std::move(lines), {}};
}

QifLines QifLines::fromBytes(QByteArray bytes) {
    QifLines lines;
    lines.hasNul_ = std::memchr(bytes.constData(), 0, bytes.size()) != nullptr;
    qsizetype from = 0;
    if (QByteArrayView(bytes).isValidUtf8()) {
        if (bytes.startsWith("\xEF\xBB\xBF")) from = 3;
        lines.buffer_ = std::move(bytes);
    } else {
        lines.buffer_ = windows1252ToUtf8(std::move(bytes));
    }
    lines.indexRows(from);
    return lines;
}

namespace {

qsizetype countByte(const char* data, qsizetype size, char c) {
    qsizetype n = 0;
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, c, data + size - p))); ++p) ++n;
    return n;
}

// Lines in the text, to size the row index once: LF ends most lines; a file without any
// ends its lines with CR.
qsizetype countLines(const char* data, qsizetype size) {
    const qsizetype lf = countByte(data, size, '\n');
    return (lf > 0 ? lf : countByte(data, size, '\r')) + 1;
}

}  // namespace

void QifLines::indexRows(qsizetype from) {
    char* data = buffer_.data();
    const qsizetype size = buffer_.size();
    const auto expected = static_cast<size_t>(countLines(data + from, size - from));
    lineLengths_.reserve(expected);
    blockStarts_.reserve((expected >> BlockShift) + 1);
    blank_.reserve((expected >> BlockShift) + 1);
    qsizetype pos = from;
    while (pos < size) {
        // Lines are short: a plain scan beats a library search started for every line.
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        if (end < size && data[end] == '\r') {
            if (end + 1 < size && data[end + 1] == '\n')
                ++end;  // the CR of a CR LF stays in the line; readers leave it out
            else
                data[end] = '\n';  // a CR alone ends its line as an LF does
        }
        const int index = rows_++;
        if ((index & ((1 << BlockShift) - 1)) == 0) {
            blockStarts_.push_back(static_cast<std::uint32_t>(pos));
            blank_.push_back(0);
        }
        const qsizetype length = end - pos;
        lineLengths_.push_back(length < LongLine ? static_cast<std::uint8_t>(length) : LongLine);
        if (isBlank(data + pos, keptLength(data + pos, length))) blank_.back() |= std::uint64_t(1) << (index & 63);
        pos = end + 1;
    }
    cursorIndex_ = -1;
    cursorStart_ = from;
    cursorLine_ = -1;
}

// Byte length of the first `maxChars` characters of a UTF-8 run.
qsizetype QifLines::utf8PrefixBytes(const char* p, qsizetype length, int maxChars) {
    if (length <= maxChars) return length;  // never more characters than bytes
    int chars = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (!isUtf8Continuation(p[i]) && chars++ == maxChars) return i;
    }
    return length;
}

// From the cursor when it is earlier in the row's block, else from the block's start.
void QifLines::seek(int index) const {
    int i = index & ~((1 << BlockShift) - 1);
    qsizetype pos = blockStarts_[static_cast<size_t>(index >> BlockShift)];
    if (index > cursorIndex_ && cursorIndex_ >= i) {
        i = cursorIndex_ + 1;
        pos = cursorStart_ + cursorLine_ + 1;
    }
    for (; i < index; ++i) pos += lineLength(i, pos) + 1;
    setCursor(index, pos);
}

qsizetype QifLines::lineLength(int index, qsizetype start) const {
    const std::uint8_t length = lineLengths_[static_cast<size_t>(index)];
    return length != LongLine ? length : longLineLength(start);
}

qsizetype QifLines::longLineLength(qsizetype start) const {
    const char* line = buffer_.constData() + start;
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(buffer_.size() - start)));
    return lf ? lf - line : buffer_.size() - start;
}

void QifLines::setBlank(int index, bool blank) {
    const std::uint64_t bit = std::uint64_t(1) << (index & 63);
    std::uint64_t& word = blank_[static_cast<size_t>(index >> 6)];
    word = blank ? word | bit : word & ~bit;
}

QString QifLines::text(int row) const {
    const QByteArrayView b = bytes(row);
    // QString::fromUtf8 drops a byte-order mark that starts what it decodes. Only the file's
    // first one is a mark; one that starts a later line (two exports joined into one file) is
    // a character of that line, as bytes() and firstByte() show it.
    if (b.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(b);
    return QString::fromUtf8(b);
}

void QifLines::replaceByte(int row, int byteIndex, char c) {
    if (byteIndex < 0 || byteIndex >= bytes(row).size() || c == '\n' || c == '\r') return;
    buffer_.data()[cursorStart_ + byteIndex] = c;
    setCursor(row - 1, cursorStart_);
    setBlank(row - 1, isBlank(buffer_.constData() + cursorStart_, cursorKept_));
}
