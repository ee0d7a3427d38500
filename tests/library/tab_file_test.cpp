#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>

#include "library/tab_file.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"

namespace {

QByteArray utf16le(const QString& text) {
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

struct TabFileTest : ::testing::Test {
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    QString file = dir.filePath("report.txt");

    void write(const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray contents() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void expectOnlyMessage(const QString& title, const QString& text) {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, title);
        EXPECT_EQ(dialogs.last().text, text);
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
    }
};

TEST_F(TabFileTest, RunsOfThreeOrMoreBlanksBecomeOneTabAndTheBytesAroundThemStay) {
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
        int blocks;
    } cases[] = {
        {"three and four blanks", "one   two    three", "one\ttwo\tthree", 2},
        {"one and two blanks stay", "a b  c", "a b  c", 0},
        {"blanks at both ends go", "   a     b   ", "a\tb", 1},
        {"CR LF line ends and Windows-1252 bytes", "caf\xe9   \x80 5\r\nx    y\r\n",
         "caf\xe9\t\x80 5\r\nx\ty\r\n", 2},
        {"LF and CR line ends", "a   b\nc   d\re", "a\tb\nc\td\re", 2},
        {"a UTF-8 byte-order mark stays in front", "\xEF\xBB\xBF  n\xC3\xA9   b", "\xEF\xBB\xBFn\xC3\xA9\tb",
         1},
        {"UTF-16 is worked on in UTF-16", utf16le(QStringLiteral("  a   \u20AC  b    c\r\n")),
         utf16le(QStringLiteral("a\t\u20AC  b\tc\r\n")), 2},
        {"an empty file", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        write(c.before);
        const TabFileOutcome outcome = mktabFile(dialogs, file);
        EXPECT_TRUE(outcome.made);
        EXPECT_EQ(outcome.blocks, c.blocks);
        EXPECT_EQ(contents(), c.after);
        expectOnlyMessage(
            QStringLiteral("Information"),
            QStringLiteral("Tab delimited txt file has been created\nFile is called:\n%1\n\nMore info:\n"
                           "%2 blocks of white space were removed")
                .arg(file)
                .arg(c.blocks));
    }
}

TEST_F(TabFileTest, TheRewrittenFileKeepsItsPermissions) {
    write("a   b");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(mktabFile(dialogs, file).made);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TabFileTest, AMissingFileIsToldAndNothingIsCreated) {
    for (const QString& missing : {dir.filePath("none.txt"), dir.path()}) {
        SCOPED_TRACE(missing.toStdString());
        dialogs.clear();
        EXPECT_FALSE(mktabFile(dialogs, missing).made);
        expectOnlyMessage(QStringLiteral("Warning"),
                          QStringLiteral("Unable to make Tabbed file\ntxt File does not exist"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// A file-size limit makes the write fail for real, as a full disk would, whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(TabFileTest, AWriteThatFailsLeavesTheOriginalAsItWasAndSaysSo) {
    const QByteArray original = "first   column    second   column    third   column\r\nand so on\r\n";
    write(original);
    TabFileOutcome outcome;
    {
        const FileSizeLimit limit(16);
        outcome = mktabFile(dialogs, file);
    }
    EXPECT_FALSE(outcome.made);
    EXPECT_EQ(contents(), original);
    expectOnlyMessage(
        QStringLiteral("Warning"),
        QStringLiteral("Unable to make Tabbed file\nCannot write %1: File too large\nThe file is unchanged")
            .arg(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"})
        << "no temporary file is left";
}

TEST_F(TabFileTest, AFullDiskLeavesTheOriginalAsItWasAndSaysSo) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    file = QDir(disk.path()).filePath("report.txt");
    QByteArray original;
    for (int i = 0; i < 400; ++i) original += "name   amount    date\n";
    write(original);
    disk.fill();
    EXPECT_FALSE(mktabFile(dialogs, file).made);
    EXPECT_EQ(contents(), original);
    expectOnlyMessage(QStringLiteral("Warning"),
                      QStringLiteral("Unable to make Tabbed file\nCannot write %1: No space left on "
                                     "device\nThe file is unchanged")
                          .arg(file));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "report.txt"}));
}

}  // namespace
