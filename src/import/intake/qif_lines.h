#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The QIF line table qifdata: one row per line of the file, row numbers from 1 equal to the
// file's line numbers. Blank rows are marked deleted and keep their numbers; every reader
// passes over them. A row holds at most MaxChars characters; trailing spaces are not kept.
//
// The text is kept as one UTF-8 buffer with an index of rows, so that a file of a hundred
// megabytes costs little more than its own size.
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
    int rowCount() const { return static_cast<int>(starts_.size()); }
    bool isDeleted(int row) const { return (lengths_[row - 1] & DeletedBit) != 0; }
    // The file held a NUL byte: it is binary, not text.
    bool hasNulByte() const { return hasNul_; }

    // The row's text (qdata without its padding): its bytes decoded, every character kept.
    QString text(int row) const;
    QByteArrayView bytes(int row) const { return QByteArrayView(buffer_.constData() + starts_[row - 1], length(row)); }
    // First character of the row's text, 0 for an empty row (fast path for readers).
    char firstByte(int row) const { return length(row) ? buffer_[starts_[row - 1]] : '\0'; }

    // The first live row at or after `row`; rowCount() + 1 when there is none.
    int nextLive(int row) const;
    int firstLive() const { return nextLive(1); }
    bool hasLiveRows() const { return firstLive() <= rowCount(); }

    // Rewrites one row (cut to MaxChars characters, trailing spaces dropped).
    void setText(int row, const QString& text);
    // Replaces single ASCII bytes of a row in place (the caller keeps the row's length).
    void replaceByte(int row, int byteIndex, char c);

private:
    // A row's byte length (at most four bytes a character, so well under the bit) and, in
    // the top bit, whether it is deleted. Two arrays, six bytes a row in all, not a padded
    // struct of eight: the index of a large file is most of what it costs beyond its text.
    static constexpr std::uint16_t DeletedBit = 0x8000;
    static_assert(MaxChars * 4 < DeletedBit);
    int length(int row) const { return lengths_[row - 1] & ~DeletedBit; }
    void setRow(size_t index, qsizetype start, qsizetype length);
    void indexRows(qsizetype from);

    QByteArray buffer_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint16_t> lengths_;
    bool hasNul_ = false;
};

struct QifLines::ReadResult {
    std::optional<QifLines> lines;
    QString error;  // why the file could not be read, when lines is empty
};
