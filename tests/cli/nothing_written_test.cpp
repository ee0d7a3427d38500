#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/database.h"
#include "data/raw_sqlite.h"
#include "support/program_run.h"

// Where the program may not write (a damaged file, a folder it cannot change, a file at its size
// limit), it writes nothing there, says which folder or file and why, and ends with exit 3.

namespace {

const QString Sample = QStringLiteral(FIXTURES_DIR "/../../samples/quicken_sample.qif");
const QString April = QStringLiteral(FIXTURES_DIR "/../../samples/quicken_sample_april.qif");

struct NothingWrittenTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString books(const QString& folder = "home") const {
        return QDir(path(folder)).filePath(Database::FileName);
    }
    void SetUp() override {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QDir(dir.path()).mkpath("home");
    }
    // Without --data the program folder is the core data folder: the books, errfile and errlog
    // are one file.
    ProgramRun bs419(QStringList arguments, const ProgramSetup& setup = {}) const {
        return runProgram(arguments << "--home" << path("home"), setup);
    }
    void zeroPage(qint64 page) const {
        const qint64 size = std::stoll(rawValue(books(), "PRAGMA page_size"));
        QFile f(books());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * size);
        f.write(QByteArray(size, '\0'));
    }
    QStringList safetyCopies() const {
        return QDir(path("home")).entryList({QStringLiteral("tallivar-before-zap-*")}, QDir::AllEntries);
    }
};

}  // namespace

// Refused as damaged, the file is left as it was: the record of the error goes where another
// file takes it, here standard error, since errfile and errlog are in the damaged file itself.
TEST_F(NothingWrittenTest, ARefusedDamagedFileIsLeftByteForByte) {
    ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);
    const QByteArray sound = bytesOf(books());
    const qint64 pages = std::stoll(rawValue(books(), "PRAGMA page_count"));
    for (const qint64 page : {qint64(2), pages / 4, pages / 2, pages - 1}) {
        SCOPED_TRACE(page);
        {
            QFile f(books());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(sound);
        }
        zeroPage(page);
        const QByteArray damaged = bytesOf(books());
        const ProgramRun r = bs419({"import", April, "--yes", "--append"});
        EXPECT_EQ(r.exit, 3) << r.err.toStdString();
        EXPECT_EQ(bytesOf(books()), damaged);
        EXPECT_TRUE(r.err.contains("errfile row: progna=\"BS419\" program=\"\" errnum=2091"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("The error could not be written to errfile: " + books() +
                                   " is the damaged file: nothing is written into it"))
            << r.err.toStdString();
    }
}

// No copy of a damaged file: each try would leave another, and none is a safety copy.
TEST_F(NothingWrittenTest, ZapOnADamagedFileRefusesBeforeCopying) {
    ASSERT_EQ(bs419({"import", Sample, "--yes"}).exit, 0);
    zeroPage(std::stoll(rawValue(books(), "SELECT rootpage FROM sqlite_schema WHERE name = 'trans'")));
    const QByteArray damaged = bytesOf(books());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const ProgramRun r = bs419({"zap", "--yes"});
        EXPECT_EQ(r.exit, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Table is corrupted")) << r.err.toStdString();
        EXPECT_EQ(safetyCopies(), QStringList());
        EXPECT_EQ(bytesOf(books()), damaged);
    }
}

// The sample's transactions after its opening balance, again and again: staged rows that fill
// more than the first pages of a scratch file.
QString repeatedSample(const QString& to) {
    QFile in(Sample);
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = in.readAll();
    const qsizetype afterOpening = all.indexOf("^\n", all.indexOf("!Type:Bank")) + 2;
    QByteArray out = all.left(afterOpening);
    for (int i = 0; i < 1000; ++i) out += all.mid(afterOpening);
    QFile file(to);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) return {};
    return to;
}

// Over the file-size limit the write fails (the signal is ignored) and is reported like a full
// disk: the folder and the limit. What was written belongs to whole transactions.
TEST_F(NothingWrittenTest, AFileSizeLimitIsAMessageAndExit3) {
    ASSERT_EQ(bs419({"init"}).exit, 0);
    const QString larger = repeatedSample(path("larger.qif"));
    ASSERT_FALSE(larger.isEmpty());
    const rlim_t limit = QFileInfo(books()).size() + 16 * 1024;
    for (const char* tmp : {"", "scratch"}) {
        SCOPED_TRACE(tmp);
        QStringList environment;
        if (*tmp) {
            QDir(dir.path()).mkpath(tmp);
            environment << "TMPDIR=" + path(tmp);
        }
        const ProgramRun r =
            bs419({"import", larger, "--yes"}, {.fileSizeLimit = limit, .environment = environment});
        EXPECT_EQ(r.exit, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("reached the largest size this process may write (%1 bytes, ulimit -f)")
                .arg(limit)))
            << r.err.toStdString();
        EXPECT_EQ(rawValue(books(), "PRAGMA integrity_check"), "ok");
    }
}

TEST_F(NothingWrittenTest, EachMessageNamesTheFolderAndTheRealReason) {
    QDir(dir.path()).mkpath("readonly");
    ::chmod(QFile::encodeName(path("readonly")).constData(), 0555);
    QFile file(path("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The user who may not write the read-only folder has a program folder of his own.
    QDir(dir.path()).mkpath("own");
    if (runsAsRoot()) ASSERT_EQ(::chown(QFile::encodeName(path("own")).constData(), 65534, 65534), 0);

    const QString writeText = "Error writing record";
    const QString readOnlyText = "You cannot change the files on this media e.g. CD";
    const struct {
        const char* what;
        QString tmpdir;
        bool asAnotherUser;
        QString first;  // the handler's own text
        QString cause;  // the line that names the folder and the reason
    } cases[] = {
        {"a missing TMPDIR", path("missing"), false, writeText,
         "The temporary folder " + path("missing") + " (TMPDIR) does not exist"},
        {"a relative TMPDIR", "no/such/folder", false, writeText,
         "The temporary folder no/such/folder (TMPDIR) does not exist (a relative path, taken from the "
         "folder "
         "the program was started in: " +
             QDir::currentPath() + ")"},
        {"a TMPDIR that is a file", path("a-file"), false, writeText,
         "The temporary folder " + path("a-file") + " (TMPDIR) is a file, not a folder"},
        {"a read-only TMPDIR", path("readonly"), true, readOnlyText,
         "This user may not change the files in the temporary folder " + path("readonly") + " (TMPDIR)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = c.asAnotherUser ? path("own") : path("home");
        const ProgramRun r =
            runProgram({"import", Sample, "--yes", "--home", home},
                       {.asAnotherUser = c.asAnotherUser, .environment = {"TMPDIR=" + c.tmpdir}});
        EXPECT_EQ(r.exit, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.first)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("\n    " + c.cause + "\n")) << r.err.toStdString();
    }
}

// An immutable folder refuses even root; only root can mark one, on a file system that has the mark.
TEST_F(NothingWrittenTest, AnImmutableDataFolderIsNamedAsSuch) {
    QDir(dir.path()).mkpath("data");
    ASSERT_EQ(bs419({"init", "--data", path("data")}).exit, 0);
    const QByteArray before = bytesOf(books("data"));
    if (QProcess::execute("chattr", {"+i", path("data")}) != 0) GTEST_SKIP() << "no chattr +i here";
    const ProgramRun r = bs419({"import", Sample, "--yes", "--data", path("data")});
    QProcess::execute("chattr", {"-i", path("data")});
    EXPECT_EQ(r.exit, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("You cannot change the files on this media e.g. CD")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("\n    The folder " + path("data") +
                               " is marked immutable (chattr +i): nothing in it may be changed or added, "
                               "whoever the user\n"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("A required Tallivar File is missing"));
    EXPECT_EQ(bytesOf(books("data")), before);
}
