#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>

#include "library/tab_file.h"
#include "support/program_run.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"

namespace {

// WriteBom puts the bytes FF FE in front, the mark that tells UTF-16LE from single-byte text.
QByteArray utf16le(const QString& text) {
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

struct TabFileTest : ::testing::Test {
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    // Initialised from dir, so it has to stay below it. The full-disk test points it at another
    // folder, and write() and contents() follow.
    QString file = dir.filePath("report.txt");

    // The file is closed when f goes out of scope, so the bytes are flushed before mktabFile opens
    // it.
    void write(const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray contents() const {
        QFile f(file);
        // The marker keeps an absent file apart from an empty one, which one of the cases expects.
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
        {"the odd last byte of a UTF-16 file stays", utf16le(QStringLiteral("a   b")) + "\x41",
         utf16le(QStringLiteral("a\tb")) + "\x41", 1},
        // Half a surrogate pair is no character; decoded, it would become U+FFFD.
        {"a file that only begins like UTF-16 keeps its bytes",
         QByteArray("\xFF\xFE\x00\xD8 \x00 \x00 \x00\x41\x00", 12),
         QByteArray("\xFF\xFE\x00\xD8\t\x00\x41\x00", 8), 1},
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
    // 0640 is neither the usual mode of a new file nor that of a private temporary one, so losing
    // the original mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(mktabFile(dialogs, file).made);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file-type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TabFileTest, TheRewrittenFileKeepsItsOwnerAndGroup) {
    if (!runsAsRoot()) GTEST_SKIP() << "only root can give the file another owner";
    write("a   b");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    ASSERT_TRUE(mktabFile(dialogs, file).made);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(contents(), "a\tb");
}

// A new file would part the names: the other would keep the old text.
TEST_F(TabFileTest, AFileWithOtherNamesIsRefusedAndEveryNameKeepsItsText) {
    write("a   b");
    const QString other = dir.filePath("other-name.txt");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    EXPECT_FALSE(mktabFile(dialogs, file).made);
    expectOnlyMessage(
        QStringLiteral("Warning"),
        QStringLiteral("Unable to make Tabbed file\n%1 has 2 names (hard links): a new file would part "
                       "them, the others keeping the old text. The file is unchanged")
            .arg(file));
    EXPECT_EQ(contents(), "a   b");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
}

// The user may change the file but could not give a new one its owner: refused as it is.
TEST_F(TabFileTest, AFileOfAnotherUserIsRefusedWhenItsOwnerCannotBeKept) {
    if (!runsAsRoot()) GTEST_SKIP() << "needs a second user to run the program as";
    write("a   b");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    ::chmod(QFile::encodeName(file).constData(), 0666);
    const ProgramRun r =
        runProgram({"suite", "tabfile", file, "--home", dir.filePath("home")}, {.asAnotherUser = true});
    EXPECT_EQ(r.exit, 1) << r.err.toStdString();
    EXPECT_EQ(
        r.err.toStdString(),
        ("Warning: Unable to make Tabbed file\n    " + file +
         " belongs to another user (user id 0), and a new file made by this user could not keep that owner. "
         "The file is unchanged\n")
            .toStdString());
    EXPECT_EQ(contents(), "a   b");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.txt"});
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
        // The default action of SIGXFSZ ends the process, so it has to be ignored before the limit
        // is set.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        // Starting from the saved values leaves the hard limit alone. An ordinary process may
        // lower that but not raise it again, so the destructor could not restore it.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler; in the other order a write in between
        // could end the process.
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
