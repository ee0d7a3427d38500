#include "library/tab_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <optional>

#include "core/dialogs.h"

namespace {

const QString Warning = QStringLiteral("Warning");
const QString Unable = QStringLiteral("Unable to make Tabbed file");

// Trims blanks from both ends, then turns every run of three or more blanks into one tab.
// Works alike on bytes and on the 16-bit units of a decoded text.
template <class Text, class Unit>
int tabify(Text& text, Unit blank, Unit tab) {
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == blank) ++first;
    while (last > first && text.at(last - 1) == blank) --last;
    Text out;
    out.reserve(last - first);
    int blocks = 0;
    for (qsizetype i = first; i < last;) {
        qsizetype run = i;
        while (run < last && text.at(run) == blank) ++run;
        if (run - i >= 3) {
            out.append(tab);
            ++blocks;
            i = run;
        } else if (run > i) {
            out.append(text.mid(i, run - i));
            i = run;
        } else {
            out.append(text.at(i++));
        }
    }
    text = out;
    return blocks;
}

// The layout of the code units a byte-order mark names, when it names one in which a blank is
// not the byte 0x20.
struct WideLayout {
    int bomBytes;
    int unitBytes;
    bool bigEndian;
};

std::optional<WideLayout> wideLayout(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(bytes);
    if (!e) return std::nullopt;
    switch (*e) {
        case QStringConverter::Utf16LE:
            return WideLayout{2, 2, false};
        case QStringConverter::Utf16BE:
            return WideLayout{2, 2, true};
        case QStringConverter::Utf32LE:
            return WideLayout{4, 4, false};
        case QStringConverter::Utf32BE:
            return WideLayout{4, 4, true};
        default:
            return std::nullopt;
    }
}

// The file's code units as they are, never decoded: a unit that is no valid character (half a
// surrogate pair, a file that only begins like UTF-16) goes through unchanged, as do the bytes
// after the last whole unit.
QList<char32_t> unitsOf(const QByteArray& bytes, const WideLayout& w) {
    QList<char32_t> units;
    const qsizetype whole = (bytes.size() - w.bomBytes) / w.unitBytes;
    units.reserve(whole);
    for (qsizetype i = 0; i < whole; ++i) {
        char32_t unit = 0;
        for (int b = 0; b < w.unitBytes; ++b) {
            const int shift = 8 * (w.bigEndian ? w.unitBytes - 1 - b : b);
            unit |= static_cast<char32_t>(static_cast<uchar>(bytes[w.bomBytes + i * w.unitBytes + b]))
                    << shift;
        }
        units.append(unit);
    }
    return units;
}

void appendUnits(QByteArray& out, const QList<char32_t>& units, const WideLayout& w) {
    out.reserve(out.size() + units.size() * w.unitBytes);
    for (const char32_t unit : units)
        for (int b = 0; b < w.unitBytes; ++b) {
            const int shift = 8 * (w.bigEndian ? w.unitBytes - 1 - b : b);
            out.append(static_cast<char>((unit >> shift) & 0xff));
        }
}

// The rewritten bytes and the number of blocks replaced. Every byte that is not a blank of a
// block is kept as it was.
std::pair<QByteArray, int> rewritten(const QByteArray& original) {
    if (const std::optional<WideLayout> w = wideLayout(original)) {
        QList<char32_t> units = unitsOf(original, *w);
        const int blocks = tabify(units, char32_t(' '), char32_t('\t'));
        const qsizetype tail = w->bomBytes + (original.size() - w->bomBytes) / w->unitBytes * w->unitBytes;
        QByteArray out = original.left(w->bomBytes);
        appendUnits(out, units, *w);
        return {out + original.mid(tail), blocks};
    }
    static const QByteArray Utf8Bom("\xEF\xBB\xBF");
    const QByteArray bom = original.startsWith(Utf8Bom) ? Utf8Bom : QByteArray();
    QByteArray text = original.mid(bom.size());
    const int blocks = tabify(text, ' ', '\t');
    return {bom + text, blocks};
}

// Writes every byte, going on after a short write until the system refuses with its error.
bool writeAll(QSaveFile& out, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

void warn(Dialogs& dialogs, const QString& text) {
    dialogs.message(Message{Warning, text, Icon::Question, 0});
}

// Why the file cannot be replaced by a new one without losing what the old one had beyond its
// bytes; empty when it can. A second name (hard link) would keep the old text.
QString cannotReplace(const QString& fileName, const struct stat& st) {
    if (st.st_nlink > 1)
        return QStringLiteral(
                   "%1 has %2 names (hard links): a new file would part them, the others keeping "
                   "the old text. The file is unchanged")
            .arg(fileName)
            .arg(static_cast<qulonglong>(st.st_nlink));
    return {};
}

// Gives the new file the old one's owner, group and mode: the owner, or nothing, while the
// group and mode are kept where this user may set them. False when the owner cannot be kept.
bool keepOwnership(int fd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, static_cast<gid_t>(-1)) != 0) return false;
    (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);  // a group this user is not in stays his
    (void)::fchmod(fd, st.st_mode & 07777);                 // after fchown, which clears set-id bits
    return true;
}

}  // namespace

TabFileOutcome mktabFile(Dialogs& dialogs, const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        warn(dialogs, Unable + QStringLiteral("\ntxt File does not exist"));
        return {};
    }
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        warn(dialogs, Unable + QStringLiteral("\nCannot read %1: %2").arg(fileName, in.errorString()));
        return {};
    }
    struct stat st {};
    if (::fstat(in.handle(), &st) != 0) {
        warn(dialogs, Unable + QStringLiteral("\nCannot read %1: %2").arg(fileName, in.errorString()));
        return {};
    }
    if (const QString why = cannotReplace(fileName, st); !why.isEmpty()) {
        warn(dialogs, Unable + QLatin1Char('\n') + why);
        return {};
    }
    const QByteArray original = in.readAll();
    in.close();
    const auto [bytes, blocks] = rewritten(original);

    QSaveFile out(fileName);
    // Unbuffered, a short write is seen here: a buffered QSaveFile can lose the rest of its
    // buffer and still commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        warn(dialogs,
             QStringLiteral("Cannot open or create output file\n%1: %2").arg(fileName, out.errorString()));
        return {};
    }
    if (!keepOwnership(static_cast<int>(out.handle()), st)) {
        out.cancelWriting();
        warn(dialogs, Unable + QStringLiteral("\n%1 belongs to another user (user id %2), and a new file "
                                              "made by this user could not keep that owner. The file is "
                                              "unchanged")
                                   .arg(fileName)
                                   .arg(static_cast<qulonglong>(st.st_uid)));
        return {};
    }
    if (!writeAll(out, bytes) || out.size() != bytes.size() || !out.commit()) {
        // QSaveFile's errorString keeps the first failure: the write, else the replacement.
        warn(dialogs, Unable + QStringLiteral("\nCannot write %1: %2\nThe file is unchanged")
                                   .arg(fileName, out.errorString()));
        return {};
    }
    dialogs.message(
        Message{QStringLiteral("Information"),
                QStringLiteral("Tab delimited txt file has been created\nFile is called:\n%1\n\nMore info:\n"
                               "%2 blocks of white space were removed")
                    .arg(fileName)
                    .arg(blocks),
                Icon::Question, 0});
    return {true, blocks};
}
