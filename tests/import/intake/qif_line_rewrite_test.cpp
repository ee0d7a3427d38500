#include <gtest/gtest.h>

#include "import/intake/qif_lines.h"

// Every Windows-1252 byte above ASCII, the five it leaves undefined among them, beside ASCII
// on lines of their own: the conversion grows the text and must not shift a line.
TEST(QifLineTable, Windows1252HighBytesConvertWithoutDisturbingTheirLines) {
    const QifLines lines = QifLines::fromBytes(QByteArray("!Type:Bank\r\nP\x80\x81\x9F\r\nM\xA0\xE9\xFF end\r\nT1.00\r\n"));
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(lines.text(1), "!Type:Bank");
    EXPECT_EQ(lines.text(2), QString::fromUtf8("P\u20ac\u0081\u0178"));
    EXPECT_EQ(lines.text(3), QString::fromUtf8("M\u00a0\u00e9\u00ff end"));
    EXPECT_EQ(lines.text(4), "T1.00");
}

// Rows rewritten longer move to the end of the buffer; long rows (over 255 bytes) keep their
// length aside, also when they shrink back or turn blank.
TEST(QifLineTable, RewrittenRowsKeepTheirTextLengthAndBlankness) {
    QifLines lines = QifLines::fromBytes(QByteArray("!Type:Bank\nD1/2/05\nPShop\n"));
    const QString longMemo = "M" + QString(300, QChar(0x20AC));  // three bytes each
    lines.setText(2, longMemo);
    EXPECT_EQ(lines.text(2), longMemo.left(QifLines::MaxChars));
    EXPECT_EQ(lines.text(3), "PShop");
    lines.replaceByte(2, 0, 'N');
    EXPECT_EQ(lines.text(2), "N" + longMemo.mid(1, QifLines::MaxChars - 1));

    lines.setText(2, "D02/01/2005   ");
    EXPECT_EQ(lines.text(2), "D02/01/2005");
    EXPECT_EQ(lines.bytes(2).size(), 11);
    EXPECT_FALSE(lines.isDeleted(2));

    lines.setText(3, " \t ");
    EXPECT_TRUE(lines.isDeleted(3));
    EXPECT_EQ(lines.text(3), " \t");
    EXPECT_EQ(lines.nextLive(3), 4);
}
