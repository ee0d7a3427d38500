#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// UTF-8 copies of texts, for staging a row with its texts as bytes: the copies are written
// into blocks that never move, so each view lasts until reset(), which keeps the blocks for the
// next row. The rows of one transaction share their payee and number: a text whose QString
// shares its characters with one of the last few copied is not copied again.
class Utf8Arena {
public:
    QByteArrayView operator()(const QString& text) {
        if (text.isEmpty()) return {};
        for (const Recent& r : recent_)
            if (r.chars == text.constData() && r.size == text.size()) return r.utf8;
        const QByteArrayView utf8 = copy(QStringView(text));
        recent_[next_++ % recent_.size()] = {text.constData(), text.size(), utf8};
        return utf8;
    }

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
        recent_.fill({});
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

    struct Recent {
        const QChar* chars = nullptr;
        qsizetype size = 0;
        QByteArrayView utf8{};
    };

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
    std::array<Recent, 4> recent_{};
    size_t next_ = 0;
};
