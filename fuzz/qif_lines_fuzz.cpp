// libFuzzer target: the QIF reader. Any bytes are read into lines as a file would be, and the
// lines are checked against a plain reading of the same bytes through Qt's own decoders; the
// header census and row rewrites then run over them. A difference aborts, so that the input is
// kept like a crash.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"

namespace {

[[noreturn]] void fail(const char* what, int row) {
    std::fprintf(stderr, "qif_lines_fuzz: %s (row %d)\n", what, row);
    std::abort();
}

// The text as the reader promises to see it: valid UTF-8 (its byte-order mark dropped), else
// Windows-1252.
QString decoded(const QByteArray& bytes) {
    // Stateless: a sequence cut off by the end of the bytes is an error, not a wait for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder windows1252("windows-1252");
    if (!windows1252.isValid()) fail("no Windows-1252 decoder", 0);
    return windows1252.decode(bytes);
}

// CR LF, LF and CR each end a line; text after the last line end is a line too.
QStringList linesOf(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            line += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        lines << line;
        line.clear();
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// The first MaxChars characters (code points, not UTF-16 units), without trailing spaces.
QString asKept(const QString& line) {
    qsizetype end = 0;
    for (int chars = 0; end < line.size() && chars < QifLines::MaxChars; ++chars)
        end += (line[end].isHighSurrogate() && end + 1 < line.size()) ? 2 : 1;
    QString kept = line.left(end);
    while (kept.endsWith(QLatin1Char(' '))) kept.chop(1);
    return kept;
}

bool isBlank(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return false;
    return true;
}

void checkRow(const QifLines& lines, int row, const QString& expected) {
    if (lines.text(row) != expected) fail("row text differs from the plain reading", row);
    if (lines.isDeleted(row) != isBlank(expected)) fail("deleted flag differs from blankness", row);
    if (lines.firstByte(row) != (expected.isEmpty() ? '\0' : lines.bytes(row)[0])) fail("first byte", row);
}

void checkCensus(const QifLines& lines) {
    const HeaderCensus census = takeHeaderCensus(lines);
    int headers = 0;
    for (int row = 1; row <= lines.rowCount(); ++row)
        if (!lines.isDeleted(row) && lines.firstByte(row) == '!') ++headers;
    const int listed = static_cast<int>(census.list.count(QLatin1Char('\n')));
    if (listed + census.unrecognised.size() != headers) fail("census does not account for every header", 0);
    if (census.CLRAutoSwitchRec != 0 && !lines.text(census.CLRAutoSwitchRec)
                                             .trimmed()
                                             .toUpper()
                                             .startsWith(QLatin1String("!CLEAR:AUTOSWITCH")))
        fail("CLRAutoSwitchRec names no Clear:AutoSwitch header", census.CLRAutoSwitchRec);
}

// Reads the rows backwards (the table steps on from the row it read last, so this takes the
// other path) and replaces the first byte of each, as the date repair replaces separators.
void checkBackwardsAndReplaced(QifLines& lines, const QStringList& expected) {
    for (int row = lines.rowCount(); row >= 1; --row) checkRow(lines, row, asKept(expected[row - 1]));
    for (int row = 1; row <= lines.rowCount(); ++row) {
        QString kept = asKept(expected[row - 1]);
        if (kept.isEmpty() || kept.front().unicode() >= 0x80) continue;
        lines.replaceByte(row, 0, '/');
        kept[0] = QLatin1Char('/');
        checkRow(lines, row, kept);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QifLines lines = QifLines::fromBytes(bytes);

    if (lines.hasNulByte() != bytes.contains('\0')) fail("NUL byte flag", 0);
    const QStringList expected = linesOf(decoded(bytes));
    if (lines.rowCount() != expected.size())
        fail("row count differs from the plain reading", lines.rowCount());
    for (int row = 1; row <= lines.rowCount(); ++row) checkRow(lines, row, asKept(expected[row - 1]));
    int live = 0;
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        if (lines.isDeleted(row)) fail("nextLive stopped on a deleted row", row);
        ++live;
    }
    if (lines.hasLiveRows() != (live > 0)) fail("hasLiveRows", 0);

    checkCensus(lines);
    checkBackwardsAndReplaced(lines, expected);
    return 0;
}
