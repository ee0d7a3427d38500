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
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t windows1252CodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : b; }

int utf8Length(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// Writes the character's UTF-8 bytes at `out`; returns the end of what it wrote.
char* putUtf8(char* out, char16_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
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
    return QStringLiteral("The file %1 cannot be read: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(err)));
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

    explicit SizeLimit(qint64 maxBytes)
        : bytes(std::min(maxBytes, IndexLimit)), fromHost(maxBytes <= IndexLimit) {}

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

// The text is read, copied and looked at in pieces of this size, each handed back once passed.
constexpr qsizetype PieceBytes = qsizetype(1) << 18;

// Calls `look(at, bytes)` for each piece of a mapped text in turn, then hands the piece back.
template <class Look>
void forEachPiece(char* text, qsizetype size, Look&& look) {
    for (qsizetype at = 0; at < size; at += PieceBytes) {
        const qsizetype n = std::min(PieceBytes, size - at);
        look(text + at, n);
        ScratchFile::release(text + at, static_cast<std::size_t>(n));
    }
}

// Whether a text that arrives in pieces is valid UTF-8. A character cut by the end of a piece
// is carried over to the next one, so the pieces are checked where characters start.
class Utf8Check {
public:
    // Room before the next piece for the carried bytes.
    static constexpr qsizetype MostCarried = 3;

    // `piece` starts with the bytes carried over from the piece before; returns how many of its
    // last bytes to carry into the next one (at most MostCarried; the caller moves them).
    qsizetype look(const char* piece, qsizetype size) {
        if (!valid_) return 0;
        qsizetype last = size;  // the last character's start, found within its longest length
        while (last > 0 && size - last < 4 && isUtf8Continuation(piece[last - 1])) --last;
        if (last == 0 || size - last >= 4) {
            valid_ = false;  // four continuation bytes in a row start no character
            return 0;
        }
        const qsizetype tail = static_cast<unsigned char>(piece[last - 1]) < 0x80 ? 0 : size - last + 1;
        if (tail > MostCarried) {  // a character of four bytes, complete
            valid_ = QByteArrayView(piece, size).isValidUtf8();
            return 0;
        }
        valid_ = QByteArrayView(piece, size - tail).isValidUtf8();
        return valid_ ? tail : 0;
    }
    // After the last piece: nothing may be left unfinished.
    bool finish(const char* carried, qsizetype size) {
        if (valid_ && size > 0) valid_ = QByteArrayView(carried, size).isValidUtf8();
        return valid_;
    }

private:
    bool valid_ = true;
};

}  // namespace

// The file's bytes as they were read, copied into a scratch file, with what the copy found.
struct QifLines::Copy {
    ScratchFile file;
    bool utf8 = true;
    bool nul = false;
};

namespace {

// Reads to the end but never past the limit, copying into `copy`; returns why the reading
// failed, if it did. Address space for the whole file is set aside first, so that a file the
// process cannot map is refused before it is copied.
std::optional<QString> copyBounded(int fd, const QString& path, qint64 size, const SizeLimit& limit,
                                   ScratchFile& file, bool& utf8, bool& nul) {
    file.reserve(static_cast<std::size_t>(std::min(size, limit.bytes) + 1));
    const auto buffer =
        std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(PieceBytes + Utf8Check::MostCarried));
    char* const into = buffer.get() + Utf8Check::MostCarried;
    Utf8Check check;
    qsizetype carried = 0;
    qint64 got = 0;
    for (;;) {
        const qint64 want = std::min<qint64>(PieceBytes, limit.bytes + 1 - got);
        if (want == 0)
            return QStringLiteral("The file %1 grew past the limit of %2 bytes while it was read")
                .arg(path)
                .arg(limit.bytes);
        const ssize_t n = ::read(fd, into, static_cast<size_t>(want));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return cannotReadText(path, errno);
        if (n == 0) break;
        got += n;
        file.append(into, static_cast<std::size_t>(n));
        nul = nul || std::memchr(into, 0, static_cast<size_t>(n)) != nullptr;
        char* piece = into - carried;
        const qsizetype keep = check.look(piece, carried + n);
        std::memmove(into - keep, piece + carried + n - keep, static_cast<size_t>(keep));
        carried = keep;
    }
    utf8 = check.finish(into - carried, carried);
    return std::nullopt;
}

// Windows-1252 as UTF-8, into a scratch file of its own: a pass to size it, one to convert.
ScratchFile windows1252ToUtf8(ScratchFile& raw) {
    char* in = raw.map(raw.size());
    const auto inSize = static_cast<qsizetype>(raw.size());
    qint64 outSize = 0;
    forEachPiece(in, inSize, [&](const char* p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            outSize += utf8Length(windows1252CodePoint(static_cast<unsigned char>(p[i])));
    });
    ScratchFile out;
    out.reserve(static_cast<std::size_t>(outSize));
    const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(3 * PieceBytes));
    forEachPiece(in, inSize, [&](const char* p, qsizetype n) {
        char* o = buffer.get();
        for (qsizetype i = 0; i < n; ++i)
            o = putUtf8(o, windows1252CodePoint(static_cast<unsigned char>(p[i])));
        out.append(buffer.get(), static_cast<std::size_t>(o - buffer.get()));
    });
    return out;
}

// The length of the valid UTF-8 character at `p`, or 0 when the bytes there are not one.
qsizetype utf8CharLength(const char* p, qsizetype left) {
    const auto lead = static_cast<unsigned char>(*p);
    const qsizetype n = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
    return n > 0 && n <= left && QByteArrayView(p, n).isValidUtf8() ? n : 0;
}

// A file that marks itself as UTF-8 yet holds other bytes would be read as Windows-1252 with
// its mark as three letters before the first header, and so refused as no QIF file at all.
// Says instead which line holds the first byte that is not UTF-8.
std::optional<QString> markedUtf8ButNotText(const QString& path, ScratchFile& raw) {
    const auto size = static_cast<qsizetype>(raw.size());
    const char* p = raw.map(raw.size());
    if (size < 3 || std::memcmp(p, "\xEF\xBB\xBF", 3) != 0) return std::nullopt;
    int line = 1;
    qsizetype i = 3;
    for (qsizetype n = 0; i < size && (n = utf8CharLength(p + i, size - i)) > 0; i += n)
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == size || p[i + 1] != '\n'))) ++line;
    if (i == size) return std::nullopt;
    return QStringLiteral(
               "The file %1 is marked as UTF-8 text, but line %2 holds the byte 0x%3, which is "
               "not UTF-8: save the file again as UTF-8, or as Windows-1252 without the mark")
        .arg(path)
        .arg(line)
        .arg(static_cast<unsigned char>(p[i]), 2, 16, QLatin1Char('0'));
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
    Copy copy;
    if (const auto failed = copyBounded(fd.get(), path, st.st_size, limit, copy.file, copy.utf8, copy.nul))
        return {std::nullopt, *failed};
    if (!copy.utf8)
        if (const auto why = markedUtf8ButNotText(path, copy.file)) return {std::nullopt, *why};
    QifLines lines = fromCopy(std::move(copy));
    // Windows-1252 text grows when it becomes UTF-8.
    if (lines.size_ > IndexLimit)
        return {std::nullopt,
                QStringLiteral("The file %1 is too large to import: as UTF-8 text it takes %2 bytes, "
                               "more than %3")
                    .arg(path)
                    .arg(lines.size_)
                    .arg(IndexLimit)};
    return {std::move(lines), {}};
}

QifLines QifLines::fromBytes(QByteArray bytes) {
    Copy copy;
    copy.file.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    copy.utf8 = QByteArrayView(bytes).isValidUtf8();
    copy.nul = std::memchr(bytes.constData(), 0, static_cast<size_t>(bytes.size())) != nullptr;
    return fromCopy(std::move(copy));
}

QifLines QifLines::fromCopy(Copy copy) {
    QifLines lines;
    lines.hasNul_ = copy.nul;
    if (copy.utf8)
        lines.file_ = std::move(copy.file);
    else
        lines.file_ = windows1252ToUtf8(copy.file);
    lines.size_ = static_cast<qsizetype>(lines.file_.size());
    if (lines.size_ > IndexLimit) return lines;  // refused by the caller
    lines.text_ = lines.file_.map(lines.file_.size());
    const bool bom = copy.utf8 && lines.size_ >= 3 && std::memcmp(lines.text_, "\xEF\xBB\xBF", 3) == 0;
    lines.indexRows(bom ? 3 : 0);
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
qsizetype countLines(char* data, qsizetype size) {
    qsizetype lf = 0, cr = 0;
    forEachPiece(data, size, [&](const char* p, qsizetype n) {
        lf += countByte(p, n, '\n');
        if (lf == 0) cr += countByte(p, n, '\r');
    });
    return (lf > 0 ? lf : cr) + 1;
}

}  // namespace

void QifLines::indexRows(qsizetype from) {
    char* data = text_;
    const qsizetype size = size_;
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
        if (isBlank(data + pos, keptLength(data + pos, length)))
            blank_.back() |= std::uint64_t(1) << (index & 63);
        pos = end + 1;
        if ((pos >> WindowShift) != window_) enterWindow(pos >> WindowShift);
    }
    ScratchFile::release(data, static_cast<std::size_t>(size));
    cursorIndex_ = -1;
    cursorStart_ = from;
    cursorLine_ = -1;
    window_ = previousWindow_ = 0;
}

// The window before stays too: a reader still holds views of the rows it read last, which
// may lie there.
void QifLines::enterWindow(qsizetype window) const {
    if (previousWindow_ != window && previousWindow_ != window_) {
        const qsizetype from = previousWindow_ << WindowShift;
        if (from >= 0 && from < size_)
            ScratchFile::release(
                text_ + from, static_cast<std::size_t>(std::min(size_ - from, qsizetype(1) << WindowShift)));
    }
    previousWindow_ = window_;
    window_ = window;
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
    const char* line = text_ + start;
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(size_ - start)));
    return lf ? lf - line : size_ - start;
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
    text_[cursorStart_ + byteIndex] = c;
    setCursor(row - 1, cursorStart_);
    setBlank(row - 1, isBlank(text_ + cursorStart_, cursorKept_));
}
