#include <gtest/gtest.h>

#include <QStringList>

#include "import/intake/qif_lines.h"

// Every Windows-1252 byte above ASCII, the five it leaves undefined among them, beside ASCII
// on lines of their own: the conversion grows the text and must not shift a line.
TEST(QifLineTable, Windows1252HighBytesConvertWithoutDisturbingTheirLines) {
    const QifLines lines =
        QifLines::fromBytes(QByteArray("!Type:Bank\r\nP\x80\x81\x9F\r\nM\xA0\xE9\xFF end\r\nT1.00\r\n"));
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(lines.text(1), "!Type:Bank");
    EXPECT_EQ(lines.text(2), QString::fromUtf8("P\u20ac\u0081\u0178"));
    EXPECT_EQ(lines.text(3), QString::fromUtf8("M\u00a0\u00e9\u00ff end"));
    EXPECT_EQ(lines.text(4), "T1.00");
}

// Bytes replaced in place (as the date repair does) stay within the row's text: a long row
// (over 255 bytes) as a short one; a line end is never written, nor a byte past the text.
TEST(QifLineTable, ReplacedBytesStayInsideTheirRowsText) {
    const QString longMemo = "M" + QString(300, QChar(0x20AC));  // three bytes each
    QifLines lines =
        QifLines::fromBytes(("!Type:Bank\r\nD1 2 05  \r\n" + longMemo + "\r\nPShop\r\n").toUtf8());
    lines.replaceByte(2, 2, '/');
    lines.replaceByte(2, 4, '/');
    lines.replaceByte(2, 7, '/');  // a trailing space: not part of the text
    lines.replaceByte(4, 1, '\n');
    EXPECT_EQ(lines.text(2), "D1/2/05");
    EXPECT_EQ(lines.text(4), "PShop");
    lines.replaceByte(3, 0, 'N');
    EXPECT_EQ(lines.text(3), "N" + longMemo.mid(1, QifLines::MaxChars - 1));
    EXPECT_EQ(lines.rowCount(), 4);
    EXPECT_FALSE(lines.isDeleted(2));
}

// Rows are found by stepping on from the last one read: reading them backwards, in jumps and
// across long lines gives what reading them in order gives.
TEST(QifLineTable, RowsReadInAnyOrderGiveTheSameText) {
    QByteArray file;
    QStringList expected;
    for (int i = 1; i <= 300; ++i) {
        const QString line = i % 37 == 0   ? QString(260 + i, QLatin1Char('x'))
                             : i % 11 == 0 ? QString()
                                           : QString::number(i);
        expected << line.left(QifLines::MaxChars);
        file += line.toUtf8() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    const QifLines lines = QifLines::fromBytes(file);
    ASSERT_EQ(lines.rowCount(), 300);
    for (int row = 300; row >= 1; --row) ASSERT_EQ(lines.text(row), expected[row - 1]) << row;
    for (int row : {1, 200, 64, 65, 129, 128, 300, 2, 299, 150})
        ASSERT_EQ(lines.text(row), expected[row - 1]) << row;
    for (int row = 1; row <= 300; ++row) ASSERT_EQ(lines.isDeleted(row), expected[row - 1].isEmpty()) << row;
}
