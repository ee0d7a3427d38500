#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "data/database.h"
#include "data/raw_sqlite.h"
#include "support/program_run.h"

// Books that the person may read but not write (an office's books, shared read-only): every
// command that only reads them reads them, writes nothing beside them, and refuses, saying what
// to do, when reading them would show rows that are no longer theirs.

namespace {

const QString Sample = QStringLiteral(FIXTURES_DIR "/../../samples/quicken_sample.qif");

struct ReadOnlyBooksTest : ::testing::Test {
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString books(const QString& folder = "data") const {
        return QDir(path(folder)).filePath(Database::FileName);
    }

    // The books are written by their owner (the tests' user); the reader has a program folder of
    // its own. Run as root, the reader is another user; otherwise the books are made read-only.
    void SetUp() override {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        for (const char* folder : {"admin", "data", "reader"}) QDir(dir.path()).mkpath(folder);
        const ProgramRun imported =
            runProgram({"import", Sample, "--yes", "--home", path("admin"), "--data", path("data")});
        ASSERT_EQ(imported.exit, 0) << imported.err.toStdString();
        ASSERT_FALSE(QFile::exists(books() + "-shm"));
        if (runsAsRoot())
            ASSERT_EQ(::chown(QFile::encodeName(path("reader")).constData(), 65534, 65534), 0);
        else
            makeReadOnly("data");
    }
    // Writable again, so that the temporary folder can be removed.
    void TearDown() override {
        for (const char* folder : {"data", "copy", "admin"}) makeWritable(folder);
    }
    void makeWritable(const QString& folder) {
        ::chmod(QFile::encodeName(path(folder)).constData(), 0755);
        ::chmod(QFile::encodeName(books(folder)).constData(), 0644);
    }
    void makeReadOnly(const QString& folder) {
        ::chmod(QFile::encodeName(books(folder)).constData(), 0444);
        ::chmod(QFile::encodeName(path(folder)).constData(), 0555);
    }
    ProgramRun read(QStringList arguments, const QString& folder = "data") const {
        arguments << "--home" << path("reader") << "--data" << path(folder);
        return runProgram(arguments, {.asAnotherUser = true});
    }
    QStringList namesIn(const QString& folder) const {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST_F(ReadOnlyBooksTest, EveryReadingCommandReadsThemAndWritesNothing) {
    const QByteArray before = bytesOf(books());
    const QStringList namesBefore = namesIn("data");
    const struct {
        QStringList arguments;
        const char* firstLine;
    } cases[] = {
        {{"show", "accounts"}, "bankno  bank_desc"},
        {{"show", "statements", "--account", "current account"}, "bankno  account"},
        {{"show", "transactions", "--csv"}, "bankno,statno,transno"},
        {{"show", "categories"}, "catno  category"},
        {{"show", "tags"}, "tagnum  tagcd"},
        {{"suite", "categories"}, "seq  catno"},
        {{"suite", "categories", "--json"}, "{"},
        {{"suite", "standing-orders", "--from", "2024-01-01", "--to", "2024-12-31"}, "sodate  stono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun r = read(c.arguments);
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out.startsWith(c.firstLine)) << r.out.left(200).toStdString();
        EXPECT_EQ(bytesOf(books()), before);
        EXPECT_EQ(namesIn("data"), namesBefore);
    }
}

// A log with writes in it lies beside the books: read without it, the books would show rows
// that are no longer theirs.
TEST_F(ReadOnlyBooksTest, BooksWithWritesStillInTheirLogAreRefusedWithWhatToDo) {
    QDir(dir.path()).mkpath("copy");
    makeWritable("data");  // for the writer below
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(books().toUtf8().constData(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> writer(raw, sqlite3_close);
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "PRAGMA wal_autocheckpoint = 0;"
                         "INSERT INTO tagcodes (tagcd, tagde, active) VALUES ('Late', 'written last', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The books as a writer that stopped would leave them, without the shared-memory file.
        for (const char* suffix : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(books() + suffix, books("copy") + suffix));
    }
    ASSERT_GT(QFileInfo(books("copy") + "-wal").size(), 0);
    if (!runsAsRoot()) makeReadOnly("copy");
    const QByteArray before = bytesOf(books("copy"));

    const ProgramRun refused = read({"show", "tags"}, "copy");
    EXPECT_EQ(refused.exit, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(
        refused.err.toStdString(),
        ("bs419 show: Error 111: " + books("copy") +
         " cannot be read by this user: its latest changes are still in " + books("copy") +
         "-wal, and only a user who may write the folder " + path("copy") +
         " can read them. Ask such a user to run 'bs419 init' on these books once, which writes the changes "
         "into the file, or give this user write access to the folder\n")
            .toStdString());
    EXPECT_EQ(bytesOf(books("copy")), before);

    if (!runsAsRoot()) return;  // the owner's own books are read-only now: nobody may write them
    // What the message says to do.
    ASSERT_EQ(runProgram({"init", "--home", path("admin"), "--data", path("copy")}).exit, 0);
    const ProgramRun shown = read({"show", "tags"}, "copy");
    EXPECT_EQ(shown.exit, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("Late")) << shown.out.toStdString();
}

// A program folder the person may not write (one set up once for an office): the help texts
// and the guide's addresses are read from it all the same.
TEST_F(ReadOnlyBooksTest, HelpAndGuideReadAProgramFolderTheyMayNotWrite) {
    ASSERT_EQ(runProgram({"help", "BS419S0202", "--home", path("admin")}).exit, 0);
    makeReadOnly("admin");
    const QByteArray before = bytesOf(books("admin"));
    const struct {
        QStringList arguments;
        const char* firstLine;
    } cases[] = {
        {{"help", "BS419S0202"}, "Appending to an account"},
        {{"guide", "UG419S0201"}, "file://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun r =
            runProgram(QStringList(c.arguments) << "--home" << path("admin"), {.asAnotherUser = true});
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out.startsWith(c.firstLine)) << r.out.left(200).toStdString();
    }
    EXPECT_EQ(bytesOf(books("admin")), before);
}
