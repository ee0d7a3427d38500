#include "library/tab_file.h"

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

// The encoding a byte-order mark names, when it names one in which a blank is not the byte 0x20.
std::optional<QStringConverter::Encoding> wideEncoding(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(bytes);
    if (!e || *e == QStringConverter::Utf8) return std::nullopt;
    return e;
}

// The rewritten bytes and the number of blocks replaced.
std::pair<QByteArray, int> rewritten(const QByteArray& original) {
    if (const auto encoding = wideEncoding(original)) {
        QStringDecoder decode(*encoding, QStringConverter::Flag::Stateless);
        QString text = decode(original);  // the byte-order mark is left out of the text
        const int blocks = tabify(text, QChar(u' '), QChar(u'\t'));
        QStringEncoder encode(*encoding, QStringConverter::Flag::WriteBom);
        return {encode(text), blocks};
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
