#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"
#include "import/intake/qif_viewer.h"

namespace {
QifLines linesOf(const char* text) { return QifLines::fromBytes(QByteArray(text)); }
constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
}  // namespace

TEST(QifIntake, BlankLinesAreDeletedButKeepTheirLineNumbers) {
    const QifLines lines = linesOf("!Type:Bank\n\n   \t \nD1/2/05\r\n\r\nT5.00\r^\n");
    ASSERT_EQ(lines.rowCount(), 7);
    EXPECT_TRUE(lines.isDeleted(2));
    EXPECT_TRUE(lines.isDeleted(3));
    EXPECT_TRUE(lines.isDeleted(5));
    EXPECT_EQ(lines.firstLive(), 1);
    EXPECT_EQ(lines.nextLive(2), 4);
    EXPECT_EQ(lines.text(4), "D1/2/05");
    EXPECT_EQ(lines.text(6), "T5.00");  // a lone CR ends a line too
    EXPECT_EQ(lines.text(7), "^");
}

TEST(QifIntake, LinesAreCutTo254CharactersAndLoseTrailingSpaces) {
    const QString longPayee = "P" + QString(300, QChar(0x00E9));  // two bytes each in UTF-8
    const QifLines lines = QifLines::fromBytes(("!Type:Bank\n" + longPayee + "\n  Mmemo   \n").toUtf8());
    EXPECT_EQ(lines.text(2).size(), 254);
    EXPECT_EQ(lines.text(2), longPayee.left(254));
    EXPECT_EQ(lines.text(3), "  Mmemo");  // leading spaces kept
}

TEST(QifIntake, Windows1252AndUtf8WithByteOrderMarkReadToTheSameText) {
    const auto cp1252 = QifLines::readFile(QDir(FIXTURES_DIR).filePath("cp1252_euro.qif"), NoLimit);
    const auto utf8 = QifLines::readFile(QDir(FIXTURES_DIR).filePath("utf8_bom.qif"), NoLimit);
    ASSERT_TRUE(cp1252.lines && utf8.lines);
    ASSERT_EQ(cp1252.lines->rowCount(), utf8.lines->rowCount());
    for (int row = 1; row <= utf8.lines->rowCount(); ++row)
        EXPECT_EQ(cp1252.lines->text(row), utf8.lines->text(row)) << row;
    EXPECT_EQ(utf8.lines->text(1), "!Type:Bank");  // the byte-order mark is not part of the text
    EXPECT_EQ(cp1252.lines->text(4), QString::fromUtf8("PCaf\u00e9 R\u00e9publique"));
    EXPECT_EQ(cp1252.lines->text(5), QString::fromUtf8("MPaid \u20ac10 in cash"));
}

// Only the file's first byte-order mark is a mark; one that starts a later line (two exports
// joined into one file) is a character of that line, in its text as in its bytes.
TEST(QifIntake, AByteOrderMarkInsideTheFileStaysInItsLine) {
    const auto read = QifLines::readFile(QDir(FIXTURES_DIR).filePath("bom_inside_line.qif"), NoLimit);
    ASSERT_TRUE(read.lines);
    const QifLines& lines = *read.lines;
    EXPECT_EQ(lines.text(5), QString(QChar(0xFEFF)) + "s");
    EXPECT_EQ(lines.firstByte(5), '\xEF');
    for (int row = 1; row <= lines.rowCount(); ++row)
        EXPECT_EQ(lines.text(row).toUtf8(), lines.bytes(row).toByteArray()) << row;

    const QifLines doubled = linesOf("\xEF\xBB\xBF\xEF\xBB\xBF!Type:Bank\n");
    EXPECT_EQ(doubled.text(1), QString(QChar(0xFEFF)) + "!Type:Bank");
}

// A file marked as UTF-8 with a Windows-1252 byte in it is neither: it is refused with the line
// of the first such byte, however its lines end, instead of being read as text of another kind.
TEST(QifIntake, AFileMarkedUtf8WithOtherBytesIsRefusedNamingTheLine) {
    const QString fixture = QDir(FIXTURES_DIR).filePath("utf8_bom_stray_byte.qif");
    const QifLines::ReadResult read = QifLines::readFile(fixture, NoLimit);
    EXPECT_FALSE(read.lines);
    EXPECT_EQ(read.error, QStringLiteral("The file %1 is marked as UTF-8 text, but line 8 holds the byte "
                                         "0x93, which is not UTF-8: save the file again as UTF-8, or as "
                                         "Windows-1252 without the mark")
                              .arg(fixture));

    QTemporaryDir dir;
    const struct {
        const char* eol;
        const char* bad;
    } cases[] = {{"\n", "\x80"}, {"\r", "\xE9"}, {"\r\n", "\xC3("}, {"\n", "\xF0\x9F\x98"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << QByteArray(c.bad).toHex().constData());
        const QByteArray eol(c.eol);
        QFile f(dir.filePath("marked.qif"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF!Type:Bank" + eol + "D01/13/2024" + eol + "T-1.00" + eol + "PCaf\xC3\xA9 " +
                c.bad);
        f.close();
        const QifLines::ReadResult r = QifLines::readFile(f.fileName(), NoLimit);
        EXPECT_FALSE(r.lines);
        EXPECT_TRUE(r.error.contains(QStringLiteral("line 4 holds the byte 0x%1,")
                                         .arg(static_cast<unsigned char>(c.bad[0]), 2, 16, QLatin1Char('0'))))
            << r.error.toStdString();
    }
}

TEST(QifIntake, UnreadableFilesAndBinaryContentAreReportedNotRead) {
    EXPECT_FALSE(QifLines::readFile("/nonexistent/file.qif", NoLimit).lines);
    EXPECT_FALSE(QifLines::readFile(FIXTURES_DIR, NoLimit).lines);  // a folder
    EXPECT_FALSE(QifLines::readFile(FIXTURES_DIR, NoLimit).error.isEmpty());
    EXPECT_TRUE(QifLines::fromBytes(QByteArray("!Type:Bank\n\0\x01\x02", 14)).hasNulByte());
}

// Only a regular file within the limit is read. Reading /dev/zero would not end and opening a
// pipe without a writer would wait for one: the test finishing at all shows neither was read.
TEST(QifIntake, AnythingButARegularFileWithinTheLimitIsRefusedUnread) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.qif");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath("zero.qif");
    ASSERT_TRUE(QFile::link("/dev/zero", toZero));
    const QString big = dir.filePath("big.qif");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("!Type:Bank\n");  // 11 bytes
    f.close();
    // Sparse: a size past what the row index can address, without a byte written.
    const QString huge = dir.filePath("huge.qif");
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly) && h.resize(qint64(1) << 32));
    h.close();

    const struct {
        QString path;
        qint64 limit;
        QString error;
    } cases[] = {
        {fifo, NoLimit, fifo + " is a pipe (FIFO), not a file"},
        {"/dev/null", NoLimit, "/dev/null is a device, not a file"},
        {"/dev/zero", NoLimit, "/dev/zero is a device, not a file"},
        {toZero, NoLimit, toZero + " is a device, not a file"},  // the link is followed
        {dir.path(), NoLimit, dir.path() + " is a folder, not a file"},
        {big, 10,
         "The file " + big + " is 11 bytes, more than the limit of 10 bytes (host value maxQifBytes)"},
        {big, 0, "The file " + big + " is 11 bytes, more than the limit of 0 bytes (host value maxQifBytes)"},
        {huge, NoLimit, "The file " + huge + " is 4294967296 bytes, more than the limit of 4294967295 bytes"},
        {dir.filePath("absent.qif"), NoLimit, "The file " + dir.filePath("absent.qif") + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const QifLines::ReadResult r = QifLines::readFile(c.path, c.limit);
        EXPECT_FALSE(r.lines);
        EXPECT_EQ(r.error, c.error);
    }

    const QifLines::ReadResult atTheLimit = QifLines::readFile(big, 11);
    ASSERT_TRUE(atTheLimit.lines) << atTheLimit.error.toStdString();
    EXPECT_EQ(atTheLimit.lines->text(1), "!Type:Bank");
}

TEST(HeaderCensus, CountsHeadersByPrefixOnTrimmedUpperCasedLines) {
    const QifLines lines = linesOf(
        "!Option:AutoSwitch\n!Account\nNCurrent\n^\n!Clear:AutoSwitch\n!type:bank   \nD1/1/05\n^\n"
        "!TYPE:CATEGORYLIST\n!Type:Tags and more\n!Type:Memorized\n !Type:Cash\n!Clear:AutoSwitch\n");
    const HeaderCensus c = takeHeaderCensus(lines);
    EXPECT_TRUE(c.allRecognised());
    EXPECT_TRUE(c.hasoptAutoSw);
    EXPECT_EQ(c.CLRAutoSwitchRec, 13);  // the second one
    EXPECT_EQ(c.BankHeaders, 1);
    EXPECT_EQ(c.CashHeaders, 0);  // a leading space: not a header
    EXPECT_EQ(c.MEMHeaders, 1);
    EXPECT_EQ(c.transactionSections(), 1);
    EXPECT_EQ(c.list,
              "\nOPTION:AUTOSWITCH Header\nACCOUNT Header\nCLEAR:AUTOSWITCH Header\nBANK Header"
              "\nCAT Header\nTAG Header\nMEMORIZED Header\nCLEAR:AUTOSWITCH Header");
}

TEST(HeaderCensus, EveryKeywordHasItsListTextAndUnknownHeadersAreCollected) {
    const QifLines lines = linesOf(
        "!Type:Bank\n!Type:Cash\n!Type:CCard\n!Type:Oth A\n!Type:Oth L\n!Type:Class\n!Type:Invst\n"
        "!Type:Invoice\n!Type:Tax\n!Type:Bill\n!Type:Invest\n!Type:Prices\n");
    const HeaderCensus c = takeHeaderCensus(lines);
    EXPECT_EQ(c.list,
              "\nBANK Header\nCASH Header\nCCARD Header\nOTH A Header\nOTH L Header\nCLASS Header"
              "\nINVST Header\nINVOICE Header\nTAX Header\nBILL Header");
    EXPECT_EQ(c.unrecognised, QStringList({"!TYPE:INVEST", "!TYPE:PRICES"}));
    EXPECT_EQ(c.transactionSections(), 9);
}

TEST(QifViewer, FindsTheNthLineContainingTheTextIgnoringCase) {
    const QifLines lines = linesOf("!Type:Bank\n\nPBank fee\nMbank\nPOther\nLBANK charges\n");
    EXPECT_EQ(findOccurrence(lines, "bank", 2), 3);
    EXPECT_EQ(findOccurrence(lines, "  bank ", 3), 4);
    EXPECT_EQ(findOccurrence(lines, "bank", 5), lines.rowCount() + 1);  // past the last line
    EXPECT_EQ(findOccurrence(lines, "bank", 0), lines.rowCount() + 1);
    EXPECT_EQ(findOccurrence(lines, "", 3), 1);

    const BrowseTable t = qifBrowseTable(lines, 3);
    EXPECT_EQ(t.rowCount, 5);    // blank lines are not shown
    EXPECT_EQ(t.currentRow, 1);  // line 3 is the second live line
    EXPECT_EQ(t.cell(1, 0), "3");
    EXPECT_EQ(t.cell(1, 1), "PBank fee");
    EXPECT_EQ(qifBrowseTable(lines, lines.rowCount() + 1).currentRow, 5);
}

// A file is copied and checked as UTF-8 in pieces: a character cut by the end of a piece is
// still one character, and one bad byte anywhere makes the whole file Windows-1252, as if the
// file had been looked at whole (fromBytes). Characters are put across 64 KiB boundaries, each
// of the ways a character can be cut at some boundary of 256 KiB.
TEST(QifIntake, AFileReadInPiecesDecodesAsTheWholeFileDoes) {
    const auto fileOf = [](const QList<QPair<int, QByteArray>>& at) {
        QByteArray bytes = "!Type:Bank\n";
        while (bytes.size() < (40 << 16)) bytes += "M" + QByteArray(98, 'x') + "\n";
        for (const auto& [offset, put] : at) bytes.replace(offset, put.size(), put);  // a line end may go
        return bytes;
    };
    const QByteArray e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
    QList<QPair<QByteArray, int>> cuts;  // a character, and how many of its bytes precede the boundary
    for (const QByteArray& c : {e, euro, smile})
        for (int before = 1; before <= c.size(); ++before) cuts.append({c, before});
    QList<QPair<int, QByteArray>> valid;
    for (int k = 1; k < 40; ++k) {
        const auto& [c, before] = cuts[(k >> 2) % cuts.size()];
        valid.append({(k << 16) - before, c});
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"characters across every boundary", fileOf(valid), true},
        {"a four-byte character ending at a boundary", fileOf({{(4 << 16) - 4, smile}}), true},
        {"a lone Latin-1 byte before a boundary", fileOf({{(2 << 16) - 1, "\xE9"}}), false},
        {"a continuation byte after a boundary", fileOf({{(2 << 16), "\xA9"}}), false},
        {"five continuation bytes across a boundary", fileOf({{(3 << 16) - 2, "\xC3\xA9\xA9\xA9\xA9\xA9"}}),
         false},
        {"a character cut by the end of the file", fileOf({}) + "P\xE2\x82", false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("pieces.qif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const QifLines::ReadResult read = QifLines::readFile(path, NoLimit);
        ASSERT_TRUE(read.lines) << read.error.toStdString();
        const QifLines whole = QifLines::fromBytes(c.bytes);
        EXPECT_EQ(QByteArrayView(c.bytes).isValidUtf8(), c.utf8);
        ASSERT_EQ(read.lines->rowCount(), whole.rowCount());
        int differing = 0;
        for (int row = 1; row <= whole.rowCount(); ++row)
            if (read.lines->text(row) != whole.text(row) && differing++ < 3)
                ADD_FAILURE() << "row " << row << ": " << read.lines->text(row).toStdString();
        EXPECT_EQ(differing, 0);
    }
}
