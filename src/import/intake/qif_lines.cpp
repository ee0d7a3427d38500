#include "import/intake/qif_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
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
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The text is looked at in pieces of this size, each handed back once passed.
constexpr qsizetype PieceBytes = qsizetype(1) << 18;

// Calls `look(at, bytes)` for each piece of a text in turn, then, for a mapped text, hands the
// piece back (never the process's own memory: handing that back would zero it).
enum class Pieces { HandedBack, Kept };
template <class Look>
void forEachPiece(const char* text, qsizetype size, Look&& look, Pieces pieces = Pieces::HandedBack) {
    for (qsizetype at = 0; at < size; at += PieceBytes) {
        const qsizetype n = std::min(PieceBytes, size - at);
        look(text + at, n);
        if (pieces == Pieces::HandedBack) ScratchFile::release(text + at, static_cast<std::size_t>(n));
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

namespace {

// What a pass over the file's bytes finds, with the SHA-256 of what it read. The bytes are
// contiguous, so a character cut by a piece's end is simply looked at again with the next one.
struct FileLook {
    bool utf8 = true;
    bool nul = false;
};

FileLook lookAtFile(SourceFile& source) {
    const char* const data = source.data();
    const auto size = static_cast<qsizetype>(source.size());
    const auto hash = [&] {
        forEachPiece(data, size,
                     [&](const char* p, qsizetype n) { source.hashRead(p, static_cast<std::size_t>(n)); });
    };
    // The hash costs about what the checks do, so it runs beside them on a thread of its own.
    std::thread hashing;
    try {
        hashing = std::thread(hash);
    } catch (const std::system_error&) {
        hash();  // no thread to be had: one after the other
    }
    FileLook found;
    Utf8Check check;
    qsizetype carried = 0;
    forEachPiece(data, size, [&](const char* p, qsizetype n) {
        found.nul = found.nul || std::memchr(p, 0, static_cast<size_t>(n)) != nullptr;
        carried = check.look(p - carried, carried + n);
    });
    if (hashing.joinable()) hashing.join();
    source.finishHash();
    found.utf8 = check.finish(data + size - carried, carried);
    return found;
}

// Windows-1252 as UTF-8, into a scratch file of its own: a pass to size it, one to convert.
ScratchFile windows1252ToUtf8(const char* in, qsizetype inSize, Pieces pieces) {
    qint64 outSize = 0;
    forEachPiece(
        in, inSize,
        [&](const char* p, qsizetype n) {
            for (qsizetype i = 0; i < n; ++i)
                outSize += utf8Length(windows1252CodePoint(static_cast<unsigned char>(p[i])));
        },
        pieces);
    ScratchFile out;
    out.reserve(static_cast<std::size_t>(outSize));
    const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(3 * PieceBytes));
    forEachPiece(
        in, inSize,
        [&](const char* p, qsizetype n) {
            char* o = buffer.get();
            for (qsizetype i = 0; i < n; ++i)
                o = putUtf8(o, windows1252CodePoint(static_cast<unsigned char>(p[i])));
            out.append(buffer.get(), static_cast<std::size_t>(o - buffer.get()));
        },
        pieces);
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
std::optional<QString> markedUtf8ButNotText(const QString& path, const char* p, qsizetype size) {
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
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return {std::nullopt, cannotReadText(path, errno)};
    if (::fstat(fd.get(), &st) != 0) return {std::nullopt, cannotReadText(path, errno)};
    if (const auto why = refusal(path, st, limit)) return {std::nullopt, *why};
    SourceFile source;
    if (const auto failed = source.map(fd.release(), path, st)) return {std::nullopt, *failed};
    const FileLook found = lookAtFile(source);
    if (!found.utf8)
        if (const auto why = markedUtf8ButNotText(path, source.data(), static_cast<qsizetype>(source.size())))
            return {std::nullopt, *why};
    QifLines lines;
    lines.hasNul_ = found.nul;
    if (found.utf8) {
        lines.text_ = source.data();
        lines.size_ = static_cast<qsizetype>(source.size());
    } else {
        lines.file_ =
            windows1252ToUtf8(source.data(), static_cast<qsizetype>(source.size()), Pieces::HandedBack);
        source.unmap();
    }
    lines.source_ = std::move(source);
    // Windows-1252 text grows when it becomes UTF-8.
    if (!found.utf8 && static_cast<qint64>(lines.file_.size()) > IndexLimit)
        return {std::nullopt,
                QStringLiteral("The file %1 is too large to import: as UTF-8 text it takes %2 bytes, "
                               "more than %3")
                    .arg(path)
                    .arg(lines.file_.size())
                    .arg(IndexLimit)};
    lines.indexText(found.utf8);
    const QString sha256 = QString::fromLatin1(lines.sha256().toHex());
    return {std::move(lines), {}, static_cast<qint64>(st.st_size), sha256};
}

QifLines QifLines::fromBytes(QByteArray bytes) {
    QifLines lines;
    lines.hasNul_ = std::memchr(bytes.constData(), 0, static_cast<size_t>(bytes.size())) != nullptr;
    const bool utf8 = QByteArrayView(bytes).isValidUtf8();
    if (utf8)
        lines.file_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    else
        lines.file_ = windows1252ToUtf8(bytes.constData(), bytes.size(), Pieces::Kept);
    lines.indexText(utf8);
    return lines;
}

// The text is the file's own when text_ is set, else the copy's. Only UTF-8 text has a
// byte-order mark.
void QifLines::indexText(bool utf8) {
    if (!text_) {
        size_ = static_cast<qsizetype>(file_.size());
        text_ = file_.map(file_.size());
    }
    if (size_ == 0) text_ = "";
    const bool bom = utf8 && size_ >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0;
    indexRows(bom ? 3 : 0);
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
    qsizetype lf = 0, cr = 0;
    forEachPiece(data, size, [&](const char* p, qsizetype n) {
        lf += countByte(p, n, '\n');
        if (lf == 0) cr += countByte(p, n, '\r');
    });
    return (lf > 0 ? lf : cr) + 1;
}

}  // namespace

void QifLines::indexRows(qsizetype from) {
    const char* data = text_;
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
        // The CR of a CR LF stays in the line; readers leave it out. A CR alone ends its line
        // as an LF does.
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ++end;
        const int index = rows_++;
        if ((index & ((1 << BlockShift) - 1)) == 0) {
            blockStarts_.push_back(static_cast<std::uint32_t>(pos));
            blank_.push_back(0);
        }
        const qsizetype length = end - pos;
        lineLengths_.push_back(length < LongLine ? static_cast<std::uint8_t>(length) : LongLine);
        if (length >= LongLine)
            longLines_.emplace_back(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(length));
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
    for (; i < index; ++i) pos += lineLength(i) + 1;
    setCursor(index, pos);
}

qsizetype QifLines::lineLength(int index) const {
    const std::uint8_t length = lineLengths_[static_cast<size_t>(index)];
    return length != LongLine ? length : longLineLength(index);
}

qsizetype QifLines::longLineLength(int index) const {
    const auto it = std::lower_bound(longLines_.begin(), longLines_.end(), static_cast<std::uint32_t>(index),
                                     [](const auto& line, std::uint32_t i) { return line.first < i; });
    return it->second;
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

// The first change of a row copies its text: the text itself is the file's and never written.
void QifLines::replaceByte(int row, int byteIndex, char c) {
    if (byteIndex < 0 || byteIndex >= bytes(row).size() || c == '\n' || c == '\r') return;
    const int index = row - 1;
    if (changed_.empty()) changed_.resize(blank_.size());
    if (!isSet(changed_, index)) {
        const auto length = static_cast<std::size_t>(cursorKept_);
        if (changedTextsFree_ < length) {
            constexpr std::size_t BlockBytes = std::size_t{1} << 16;  // more than a row's longest text
            changedTexts_.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
            changedTextsFree_ = BlockBytes;
        }
        char* copy = changedTexts_.back().get() + (std::size_t{1} << 16) - changedTextsFree_;
        changedTextsFree_ -= length;
        std::memcpy(copy, cursorText_, length);
        const auto at =
            std::lower_bound(changedRows_.begin(), changedRows_.end(), static_cast<std::uint32_t>(index),
                             [](const ChangedRow& r, std::uint32_t i) { return r.index < i; });
        changedRows_.insert(at,
                            {static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(length), copy});
        changed_[static_cast<size_t>(index) >> 6] |= std::uint64_t(1) << (index & 63);
    }
    setCursor(index, cursorStart_);
    const_cast<char*>(cursorText_)[byteIndex] = c;
    setCursor(index, cursorStart_);
    setBlank(index, isBlank(cursorText_, cursorKept_));
}

// A changed row's text is its copy, without the trailing spaces a change may have left.
void QifLines::pointAtChangedRow(int index) const {
    const auto it =
        std::lower_bound(changedRows_.begin(), changedRows_.end(), static_cast<std::uint32_t>(index),
                         [](const ChangedRow& r, std::uint32_t i) { return r.index < i; });
    cursorText_ = it->text;
    qsizetype length = it->length;
    while (length > 0 && cursorText_[length - 1] == ' ') --length;
    cursorKept_ = length;
}
