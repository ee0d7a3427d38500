#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/raw_sqlite.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

namespace {

// A number of -1 means that no TallivarError was thrown, so an open that wrongly succeeds fails
// the comparison with the expected error.
struct Refusal {
    int number = -1;
    QString message;
};

// Any other exception type passes through and fails the test under its own message.
Refusal refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TallivarError& e) {
        return {e.number(), e.message()};
    }
    return {};
}

std::string marksOf(const QString& path) {
    return rawValue(
        path, "SELECT application_id || ' ' || user_version FROM pragma_application_id, pragma_user_version");
}

// The application id ("TALV") never changes: every file marked with it would turn foreign.
const std::string OurMarks = "1413565526 " + std::to_string(Schema::Version);

// Every CREATE statement of our schema, as the releases before the marking ran them.
std::string ourTables(const QStringList& only = {}) {
    std::string sql;
    for (const TableDef& t : Schema::tables())
        if (only.isEmpty() || only.contains(QLatin1String(t.name)))
            for (const QString& create : Schema::createStatements(t)) sql += create.toStdString() + ";\n";
    return sql;
}

struct DatabaseMarks : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(Database::FileName); }
    // Creates the file if it is absent, which the loops below rely on after removing the previous
    // one.
    void write(const std::string& sql) const { ASSERT_EQ(rawExec(file(), sql.c_str()), ""); }
};

}  // namespace

TEST_F(DatabaseMarks, ANewOrEmptyFileBecomesOursAndIsMarked) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no file", [] {}},
        {"a file of 0 bytes", [&] { QFile(file()).open(QIODevice::WriteOnly); }},
        {"a database whose only table was dropped",
         [&] { write("CREATE TABLE t(x); INSERT INTO t VALUES (1); DROP TABLE t;"); }},
    };
    for (const auto& [name, makeFile] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(file());
        makeFile();
        Database::open(dir.path());
        EXPECT_EQ(marksOf(file()), OurMarks);
        EXPECT_EQ(Database::open(dir.path())->rawCount("banks"), 0);
    }
}

TEST_F(DatabaseMarks, AFileOfAnotherProgramIsRefusedAndLeftByteForByte) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"tables of its own",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x');"},
        {"one of our table names with a column of its own",
         "CREATE TABLE banks (recno INTEGER PRIMARY KEY, deleted INTEGER, bankno INTEGER, colour TEXT);"
         "PRAGMA user_version = 1;"},
        {"our tables beside one of its own",
         ourTables() + "CREATE TABLE notes (id); PRAGMA user_version = 1;"},
        {"our tables but no version", ourTables()},
        {"our tables with a version the releases before the marking never wrote",
         ourTables() + "PRAGMA user_version = 7;"},
        // Marked by another program: its file even before it made a table.
        {"another program's application id", "PRAGMA application_id = 1598903374;"},
        {"another program's application id on our tables",
         ourTables() + "PRAGMA application_id = 1598903374;"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(file());
        write(sql);
        const QByteArray before = bytesOf(file());
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        for (Database::Mode mode : {Database::Mode::ReadWrite, Database::Mode::ReadOnly}) {
            const Refusal r = refusalOf([&] { Database::open(dir.path(), mode); });
            EXPECT_EQ(r.number, ErrorNumber::NotATable);
            EXPECT_EQ(r.message, file() + " is not a Tallivar database");
        }
        EXPECT_EQ(bytesOf(file()), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  entries);
    }
}

TEST_F(DatabaseMarks, AFileOfANewerVersionIsRefusedAndLeftByteForByte) {
    Database::open(dir.path());
    const std::string newer = std::to_string(Schema::Version + 1);
    write("PRAGMA user_version = " + newer + ";");
    const QByteArray before = bytesOf(file());

    for (Database::Mode mode : {Database::Mode::ReadWrite, Database::Mode::ReadOnly}) {
        const Refusal r = refusalOf([&] { Database::open(dir.path(), mode); });
        EXPECT_EQ(r.number, ErrorNumber::NotATable);
        EXPECT_EQ(
            r.message,
            QStringLiteral("%1 was written by a newer version of the program (schema %2; this one knows %3)")
                .arg(file())
                .arg(Schema::Version + 1)
                .arg(Schema::Version));
    }
    EXPECT_EQ(bytesOf(file()), before);
}

// The releases before the marking made every file with all the tables, version 1 and
// application id 0. A program folder's file that another program of the suite made may hold
// only the run-wide tables.
TEST_F(DatabaseMarks, AFileOfTheReleasesBeforeTheMarkingIsMarkedAndKeepsItsRows) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"every table", ourTables()},
        {"the run-wide tables only", ourTables({"syspaths", "errfile"})},
    };
    auto remembered = [](Database& db) {
        Statement s = db.prepare("SELECT userpath1 FROM syspaths");
        return s.step() ? s.text(0) : QString();
    };
    for (const auto& [name, tables] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(file());
        write("PRAGMA journal_mode = WAL;" + tables + "PRAGMA user_version = 1;" +
              "INSERT INTO syspaths (userpath1) VALUES ('/home/qif/');");
        const QByteArray before = bytesOf(file());

        // Read-only, it is read as it is.
        EXPECT_EQ(remembered(*Database::open(dir.path(), Database::Mode::ReadOnly)), "/home/qif/");
        EXPECT_EQ(bytesOf(file()), before);
        EXPECT_EQ(marksOf(file()), "0 1");

        const auto db = Database::open(dir.path());
        EXPECT_EQ(marksOf(file()), OurMarks);
        EXPECT_EQ(remembered(*db), "/home/qif/");
        for (const TableDef& t : Schema::tables())
            EXPECT_EQ(db->rawCount(t.name), t.name == std::string("syspaths") ? 1 : 0);
    }
}

TEST_F(DatabaseMarks, ReadOnlyNeverCreatesNorWrites) {
    EXPECT_EQ(refusalOf([&] { Database::open(dir.path(), Database::Mode::ReadOnly); }).number,
              ErrorNumber::FileMissing);
    EXPECT_FALSE(QFile::exists(file()));

    QFile(file()).open(QIODevice::WriteOnly);
    const Refusal empty = refusalOf([&] { Database::open(dir.path(), Database::Mode::ReadOnly); });
    EXPECT_EQ(empty.number, ErrorNumber::FileMissing);
    EXPECT_EQ(empty.message, file() + " holds no Tallivar tables yet");
    EXPECT_EQ(QFileInfo(file()).size(), 0);

    // A file and a folder made read-only still read; a write through the connection is refused.
    Bookkeeping(*Database::open(dir.path())).add(Bank{0, 3, "Current"});
    const QByteArray before = bytesOf(file());
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        const auto db = Database::open(dir.path(), Database::Mode::ReadOnly);
        Bookkeeping bk(*db);
        EXPECT_EQ(bk.bankByNo(3)->bank_desc, "Current");
        EXPECT_EQ(refusalOf([&] {
                      Transaction tx(*db);
                      bk.add(Bank{0, 4, "Savings"});
                      tx.commit();
                  }).number,
                  ErrorNumber::ReadOnlyMedia);
    }
    EXPECT_EQ(bytesOf(file()), before);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file of an older version whose tables had fewer columns (the suite's placeholders of one key
// column): opening it adds the columns the tables lack, with the indexes that name them, and
// keeps every row.
TEST_F(DatabaseMarks, AnOlderFileGainsTheColumnsItsTablesLackAndKeepsItsRows) {
    { const auto fresh = Database::open(dir.path()); }
    write(
        "DROP TABLE translog; CREATE TABLE translog (recno INTEGER PRIMARY KEY, deleted INTEGER NOT NULL "
        "DEFAULT 0, "
        "transno INTEGER NOT NULL DEFAULT 0); INSERT INTO translog (transno) VALUES (41);"
        "DROP TABLE STorders; CREATE TABLE STorders (recno INTEGER PRIMARY KEY, deleted INTEGER NOT NULL "
        "DEFAULT 0, "
        "stono TEXT NOT NULL DEFAULT ''); INSERT INTO STorders (stono) VALUES ('7');"
        "PRAGMA user_version = 2;");
    const auto db = Database::open(dir.path());
    EXPECT_EQ(marksOf(file()), OurMarks);
    EXPECT_EQ(
        rawValue(file(), "SELECT transno || '|' || bankno || '|' || ifnull(viewdtti, 'none') FROM translog"),
        "41|0|none");
    EXPECT_EQ(rawValue(file(), "SELECT stono || '|' || payments FROM STorders"), "7|0");
    EXPECT_EQ(
        rawValue(file(), "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'translog'"),
        "2");
}
