#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/terminal_text.h"
#include "data/database.h"
#include "data/raw_sqlite.h"
#include "support/program_run.h"

// A QIF file, and so a table, can hold escape sequences that a terminal obeys: they set its
// title, plant hidden links, clear the screen. The console shows them instead.

TEST(TerminalText, ControlCharactersAreShownAndEverythingElseKept) {
    const struct {
        const char* what;
        QString text;
        QString shown;
    } cases[] = {
        {"plain text, line ends and tabs", "a\tb\nc é", "a\tb\nc é"},
        {"a title set by an operating system command", "T12\x1b]0;pwned\x07", "T12^[]0;pwned^G"},
        {"a hidden link", "\x1b]8;;http://x\x1b\\a", "^[]8;;http://x^[\\a"},
        {"a cleared screen and a carriage return", "\x1b[2J\rx", "^[[2J^Mx"},
        {"NUL, DEL and a C1 control", QString(QChar(0)) + "\x7f" + QChar(0x9b) + "1m", "^@^?\\x9b1m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(terminalText(c.text).toStdString(), c.shown.toStdString());
    }
}

namespace {

struct TerminalEscapesTest : ::testing::Test {
    QTemporaryDir dir;

    QString home() const { return dir.filePath("home"); }
    ProgramRun bs419(QStringList arguments) const { return runProgram(arguments << "--home" << home()); }
    QString qif(const QByteArray& content) const {
        QFile f(dir.filePath("file.qif"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return f.fileName();
    }
    void SetUp() override {
        QDir(dir.path()).mkpath("home");
        ASSERT_EQ(bs419({"account", "add", "Current"}).exit, 0);
    }
};

}  // namespace

TEST_F(TerminalEscapesTest, ABadLineOfTheFileIsShownNotObeyed) {
    const QString file = qif("!Type:Bank\nD31/01/2024\nT12\x1b]0;pwned\x07\nPShop\n^\n");
    const ProgramRun r = bs419({"import", file, "--account", "Current", "--yes"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    EXPECT_TRUE(
        r.err.contains("bs419 import: error TransAMT1 (line 3): T12^[]0;pwned^G - Invalid amount on line 3 "
                       "of the QIF file\n"))
        << r.err.toStdString();

    // JSON escapes them as JSON does, and keeps them.
    const ProgramRun json = bs419({"import", file, "--account", "Current", "--yes", "--json"});
    EXPECT_FALSE(json.out.contains('\x1b'));
    const QJsonArray errors = QJsonDocument::fromJson(json.out).object()["errors"].toArray();
    ASSERT_FALSE(errors.isEmpty()) << json.out.toStdString();
    EXPECT_TRUE(QJsonDocument(errors).toJson().contains("\\u001b]0;pwned\\u0007")) << json.out.toStdString();
}

TEST_F(TerminalEscapesTest, StoredTextsAreShownNotObeyed) {
    const QString file =
        qif("!Type:Bank\nD31/01/2024\nT-12.50\nPShop "
            "\x1b[2J\x1b]8;;http://evil\x1b\\link\nMmemo\x1b[31mred\n^\n");
    ASSERT_EQ(bs419({"import", file, "--account", "Current", "--yes"}).exit, 0);
    // The payee and memo are kept as the file has them: only the showing changes.
    EXPECT_EQ(rawValue(QDir(home()).filePath(Database::FileName), "SELECT paidto FROM trans"),
              "Shop \x1b[2J\x1b]8;;http://evil\x1b\\link");

    const ProgramRun text = bs419({"show", "transactions"});
    EXPECT_EQ(
        text.out.toStdString(),
        "bankno  statno  transno  cheqdt      cheqno  amount  type   paidto                              "
        "spenton        cleared\n"
        "     1       1        1  2024-01-31           12.50  Debit  Shop ^[[2J^[]8;;http://evil^[\\link  "
        "memo^[[31mred\n");
    const ProgramRun csv = bs419({"show", "transactions", "--csv"});
    EXPECT_EQ(csv.out.toStdString(),
              "bankno,statno,transno,cheqdt,cheqno,amount,type,paidto,spenton,cleared\n"
              "1,1,1,2024-01-31,,12.50,Debit,Shop ^[[2J^[]8;;http://evil^[\\link,memo^[[31mred,\n");

    // A help message the program folder's table holds.
    ASSERT_EQ(rawExec(QDir(home()).filePath(Database::FileName),
                      "INSERT INTO messages (callcode, altlangno, mesage) VALUES ('ZZ0001', 0, "
                      "'Read this' || char(27) || ']0;pwned' || char(7))"),
              "");
    const ProgramRun help = bs419({"help", "ZZ0001"});
    EXPECT_EQ(help.exit, 0) << help.err.toStdString();
    EXPECT_EQ(help.out, "Read this^[]0;pwned^G\n");
}
