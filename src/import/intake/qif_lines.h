#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/scratch_file.h"
#include "import/intake/source_file.h"

// The QIF line table qifdata: one row per line of the file, row numbers from 1 equal to the
// file's line numbers. Blank rows are marked deleted and keep their numbers; every reader
// passes over them. A row holds at most MaxChars characters; trailing spaces are not kept.
//
// The text is the file itself, mapped read-only (SourceFile), when it is UTF-8: its pages are
// the file's own cache, which the kernel may drop and read again. A Windows-1252 file is
// converted into a UTF-8 copy in a scratch file. The text is never written: rows changed by the
// date repair are kept as copies beside it. The file may change on disk while the import runs;
// changeSinceRead() says so, and the steps that go on from the text ask it first. Only the part
// of the text being read stays resident; the index beside it costs little more than a byte a
// line: each line's length in a byte, a bit for blankness and the offset of every 64th line.
// Rows are read mostly in order, so the table remembers the last row it found and steps on from
// there. That memory makes reading the table from two threads at once unsafe.
class QifLines {
public:
    static constexpr int MaxChars = 254;
    // Reads a file as bytes: valid UTF-8 (with or without a byte-order mark) is UTF-8, anything
    // else is Windows-1252. CR LF, LF and CR each end a line. Only a regular file of at most
    // maxBytes is read; anything else is refused with the reason, before a byte is read.
    struct ReadResult;
    static ReadResult readFile(const QString& path, qint64 maxBytes);
    static QifLines fromBytes(QByteArray bytes);

    // Rows, blank ones included; row numbers run from 1 to rowCount().
    int rowCount() const { return rows_; }
    bool isDeleted(int row) const { return (blank_[(row - 1) >> 6] >> ((row - 1) & 63)) & 1U; }
    // The file held a NUL byte: it is binary, not text.
    bool hasNulByte() const { return hasNul_; }
    // The SHA-256 of the file's bytes as they were read (empty for a table made from bytes).
    const QByteArray& sha256() const { return source_.sha256(); }
    // Why the file on disk is no longer the text read, if it is not: its size, its modification
    // time or (readAgain, which reads the whole file) its SHA-256 differ, or a part of it could
    // no longer be read (the rows read from there then hold zero bytes).
    std::optional<QString> changeSinceRead(bool readAgain) const { return source_.change(readAgain); }

    // The row's text (qdata without its padding): its bytes decoded, every character kept.
    QString text(int row) const;
    QByteArrayView bytes(int row) const {
        moveCursor(row - 1);
        return QByteArrayView(cursorText_, cursorKept_);
    }
    // First character of the row's text, 0 for an empty row (fast path for readers).
    char firstByte(int row) const {
        moveCursor(row - 1);
        return cursorKept_ ? *cursorText_ : '\0';
    }

    // The first live row at or after `row`; rowCount() + 1 when there is none.
    int nextLive(int row) const {
        while (row <= rows_ && isDeleted(row)) ++row;
        return row;
    }
    int firstLive() const { return nextLive(1); }
    bool hasLiveRows() const { return firstLive() <= rowCount(); }

    // Replaces single ASCII bytes of a row's text (not by a line end).
    void replaceByte(int row, int byteIndex, char c);

private:
    static constexpr int BlockShift = 6;           // a stored offset every 64 rows
    static constexpr std::uint8_t LongLine = 255;  // the line's length is looked up in the text
    static constexpr int WindowShift = 18;         // the text is handed back in 256 KiB windows

    void indexText(bool utf8);
    void indexRows(qsizetype from);
    void setBlank(int index, bool blank);
    static bool isSet(const std::vector<std::uint64_t>& bits, int index) {
        return (bits[static_cast<size_t>(index) >> 6] >> (index & 63)) & 1U;
    }

    // The row's text within its line: without the CR of a CR LF, cut to MaxChars characters,
    // without trailing spaces.
    static qsizetype keptLength(const char* line, qsizetype length) {
        if (length > 0 && line[length - 1] == '\r') --length;
        if (length > MaxChars) length = utf8PrefixBytes(line, length, MaxChars);
        while (length > 0 && line[length - 1] == ' ') --length;
        return length;
    }
    static qsizetype utf8PrefixBytes(const char* p, qsizetype length, int maxChars);

    // Readers go through the rows in order: the next row starts just after the cursor's line.
    void moveCursor(int index) const {
        if (index == cursorIndex_) return;
        if (index == cursorIndex_ + 1)
            setCursor(index, cursorStart_ + cursorLine_ + 1);
        else
            seek(index);
    }
    void setCursor(int index, qsizetype start) const {
        if ((start >> WindowShift) != window_) enterWindow(start >> WindowShift);
        cursorIndex_ = index;
        cursorStart_ = start;
        const std::uint8_t length = lineLengths_[static_cast<size_t>(index)];
        cursorLine_ = length != LongLine ? length : longLineLength(index);
        if (!changed_.empty() && isSet(changed_, index)) [[unlikely]] {
            pointAtChangedRow(index);
            return;
        }
        cursorText_ = text_ + start;
        cursorKept_ = keptLength(cursorText_, cursorLine_);
    }
    void pointAtChangedRow(int index) const;
    // A window the cursor has left is handed back: a pass over the text keeps two resident.
    void enterWindow(qsizetype window) const;
    void seek(int index) const;
    qsizetype lineLength(int index) const;
    qsizetype longLineLength(int index) const;

    SourceFile source_;  // the file, when the text is read from it
    ScratchFile file_;   // else the text's UTF-8 copy
    const char* text_ = nullptr;
    qsizetype size_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> lineLengths_;  // up to the LF, a CR before it included; LongLine: 255 or more
    std::vector<std::uint32_t> blockStarts_;
    std::vector<std::uint64_t> blank_;
    // Lines of LongLine bytes or more: (index, length), in line order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longLines_;
    // Rows changed by replaceByte: a bit each, and their texts, in row order.
    struct ChangedRow {
        std::uint32_t index;
        std::uint32_t length;
        char* text;
    };
    std::vector<std::uint64_t> changed_;
    std::vector<ChangedRow> changedRows_;
    std::vector<std::unique_ptr<char[]>> changedTexts_;  // blocks that never move
    std::size_t changedTextsFree_ = 0;                   // bytes left in the last block
    bool hasNul_ = false;
    // The row last found (index from 0): where its line starts, its length, its text's length.
    mutable int cursorIndex_ = -1;
    mutable qsizetype cursorStart_ = 0;
    mutable qsizetype cursorLine_ = -1;
    mutable qsizetype cursorKept_ = 0;
    mutable const char* cursorText_ = nullptr;
    mutable qsizetype window_ = 0;          // the cursor's window of the text
    mutable qsizetype previousWindow_ = 0;  // and the one it was in before
};

struct QifLines::ReadResult {
    std::optional<QifLines> lines;
    QString error;     // why the file could not be read, when lines is empty
    qint64 bytes = 0;  // the file's size as read
    QString sha256{};  // the SHA-256 of the file's bytes, in hex as sha256sum prints it
};
