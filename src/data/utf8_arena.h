#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <cstring>
#include <memory>
#include <vector>

// UTF-8 copies of texts, for staging a row with its texts as bytes: the copies are written
// into blocks that never move, so each view lasts until reset(), which keeps the blocks for the
// next row.
class Utf8Arena {
public:
    // A copy of the text as UTF-8, never shared with another.
    QByteArrayView copy(QStringView text) {
        if (text.isEmpty()) return {};
        char* start = reserve(encoder_.requiredSpace(text.size()));
        char* end = asciiCopy(start, text);
        if (!end) end = encoder_.appendToBuffer(start, text);
        used_ += end - start;
        return QByteArrayView(start, end - start);
    }
    QByteArrayView copy(QByteArrayView utf8) {
        if (utf8.isEmpty()) return {};
        char* start = reserve(utf8.size());
        std::memcpy(start, utf8.data(), static_cast<size_t>(utf8.size()));
        used_ += utf8.size();
        return QByteArrayView(start, utf8.size());
    }

    // The text as UTF-8 in memory of its own, encoded as the copies are.
    static QByteArray encoded(QStringView text) {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }

    void reset() {
        block_ = 0;
        used_ = 0;
    }

private:
    static constexpr qsizetype BlockBytes = 4096;

    // Most texts are ASCII, whose characters are their bytes; nothing when one is not.
    static char* asciiCopy(char* out, QStringView text) {
        const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (in[i] >= 0x80) return nullptr;
            out[i] = static_cast<char>(in[i]);
        }
        return out + text.size();
    }

    char* reserve(qsizetype room) {
        if (!blocks_.empty() && used_ + room <= blockSize(block_)) return blocks_[block_].get() + used_;
        if (!blocks_.empty()) ++block_;
        if (block_ == blocks_.size() || blockSize(block_) < room) {
            blocks_.insert(blocks_.begin() + static_cast<qsizetype>(block_),
                           std::make_unique<char[]>(static_cast<size_t>(std::max(room, BlockBytes))));
            sizes_.insert(sizes_.begin() + static_cast<qsizetype>(block_), std::max(room, BlockBytes));
        }
        used_ = 0;
        return blocks_[block_].get();
    }
    qsizetype blockSize(size_t i) const { return sizes_[i]; }

    QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<qsizetype> sizes_;
    size_t block_ = 0;
    qsizetype used_ = 0;
};
