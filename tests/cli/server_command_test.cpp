#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include "data/database.h"
#include "data/holds.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "qif_generator.h"
#include "support/test_server.h"

// The real program on books on a PostgreSQL server: every command gives what it gives on a
// SQLite data folder, the server's roles decide who may empty the books, and the books move
// between the engines unchanged.

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");
const QString April = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample_april.qif");

struct Ran {
    int exit = -1;
    QString out;
    QString err;
};

// Every row of every table of the data folder's set in a tallivar.db, each value with its
// SQLite type, read with SQLite alone.
QString dumpOfBooks(const QString& folder) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QDir(folder).filePath("tallivar.db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        return QStringLiteral("<no database>");
    for (const TableDef* t : Schema::tablesIn(DataFolder)) {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + t->name + " ORDER BY recno";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            out += QStringLiteral("<no table %1>\n").arg(t->name);
            continue;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            out += QLatin1String(t->name);
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                out += QStringLiteral("|%1:%2")
                           .arg(sqlite3_column_type(s, c))
                           .arg(QString::fromUtf8(text ? text : ""));
            }
            out += QLatin1Char('\n');
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return out;
}

struct ServerCommandTest : ::testing::Test {
    TestSchema schema;
    QTemporaryDir dir;

    QString home(const QString& name) const { return QDir(dir.path()).filePath(name); }

    Ran bs419(QStringList arguments, const QString& homeName, const QString& data = {}) const {
        arguments << "--home" << home(homeName);
        if (!data.isEmpty()) arguments << "--data" << data;
        QProcess p;
        p.start(QStringLiteral(BS419_BINARY), arguments);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    qint64 serverCount(const char* table) const {
        ServerConnection owner(ServerLocation::parse(schema.ownerSetting()));
        return owner.value(QByteArray("SELECT count(*) FROM ") + table).toLongLong();
    }

    // What show prints of every table it shows.
    QString shown(const QString& homeName, const QString& data = {}) const {
        QString all;
        for (const char* topic : {"accounts", "statements", "transactions", "categories", "tags"})
            all += bs419({"show", topic}, homeName, data).out;
        return all;
    }
};

TEST_F(ServerCommandTest, EveryCommandGivesWhatItGivesOnAFile) {
    REQUIRE_TEST_SERVER();
    const QString server = schema.ownerSetting();
    const struct {
        QStringList arguments;
    } steps[] = {
        {{"init"}},
        {{"account", "add", "Cash Box", "--opening-balance", "10.00", "--date", "2023-01-01"}},
        {{"import", Sample, "--statements", "monthly", "--yes"}},
        {{"import", April, "--account", "Current Account", "--append", "--unreconcile", "--opening-balance",
          "ignore", "--yes"}},
        {{"suite", "categories", "--json"}},
        {{"suite", "link-tax", "--tax-year", "2023", "--from", "2023-01-01", "--to", "2023-12-31"}},
        {{"suite", "standing-orders", "--from", "2023-01-01", "--to", "2023-06-30", "--json"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments.join(' ').toStdString());
        Ran onFile = bs419(step.arguments, "file");
        Ran onServer = bs419(step.arguments, "server", server);
        EXPECT_EQ(onFile.exit, 0) << onFile.err.toStdString();
        EXPECT_EQ(onServer.exit, onFile.exit) << onServer.err.toStdString();
        if (step.arguments.first() != QLatin1String("init"))
            EXPECT_EQ(onServer.out.replace(server, "DATA").toStdString(),
                      onFile.out.replace(home("file"), "DATA").toStdString());
    }
    EXPECT_EQ(shown("server", server).toStdString(), shown("file").toStdString());
    EXPECT_GT(serverCount("trans"), 12);
}

TEST_F(ServerCommandTest, InitTellsHowToGrantRightsAndOnlyTheOwnerMayZap) {
    REQUIRE_TEST_SERVER();
    const Ran init = bs419({"init"}, "owner", schema.ownerSetting());
    ASSERT_EQ(init.exit, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains("The books belong to the role bs419_owner")) << init.out.toStdString();
    EXPECT_TRUE(init.out.contains(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA %1 TO importer_role;")
            .arg(schema.name())))
        << init.out.toStdString();
    schema.grantImporter();

    const Ran import = bs419({"import", Sample, "--yes"}, "importer", schema.importerSetting());
    ASSERT_EQ(import.exit, 0) << import.err.toStdString();
    EXPECT_EQ(serverCount("trans"), 12);

    const Ran zap = bs419({"zap", "--yes", "--user", "1"}, "importer", schema.importerSetting());
    EXPECT_EQ(zap.exit, 1);
    EXPECT_TRUE(
        zap.err.contains("only the role bs419_owner, which owns the books on the server, may clear all data"))
        << zap.err.toStdString();
    EXPECT_EQ(serverCount("trans"), 12);

    {  // a table that ZAP keeps: the copy put back replaces it
        ServerConnection owner(ServerLocation::parse(schema.ownerSetting()));
        owner.exec("INSERT INTO seqnumbs (seqname, seqno) VALUES ('kept', 5)");
    }
    const Ran owned = bs419({"zap", "--yes", "--json"}, "owner", schema.ownerSetting());
    ASSERT_EQ(owned.exit, 0) << owned.err.toStdString();
    EXPECT_EQ(serverCount("trans"), 0);
    // The safety copy is a SQLite data folder file in the program folder: copied back, the
    // books are whole again.
    const QStringList copies = QDir(home("owner")).entryList({"tallivar-before-zap-*.db"});
    ASSERT_EQ(copies.size(), 1);
    QDir().mkpath(home("restored"));
    ASSERT_TRUE(QFile::copy(QDir(home("owner")).filePath(copies.first()), home("restored/tallivar.db")));
    const Ran back =
        bs419({"data", "copy", "--from", home("restored"), "--to", schema.ownerSetting()}, "owner");
    EXPECT_EQ(back.exit, 0) << back.err.toStdString();
    EXPECT_EQ(serverCount("trans"), 12);
    EXPECT_EQ(serverCount("seqnumbs"), 1);
}

TEST_F(ServerCommandTest, BooksMoveFileToServerToFileUnchanged) {
    REQUIRE_TEST_SERVER();
    GeneratorOptions generated;
    generated.transactions = 10000;
    generated.splitShare = 0.3;
    generated.classShare = 0.5;
    QFile big(home("big.qif"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(generateQuickenFile(generated));
    big.close();
    ASSERT_EQ(bs419({"import", home("big.qif"), "--yes"}, "file").exit, 0);

    const Ran in =
        bs419({"data", "copy", "--from", home("file"), "--to", schema.ownerSetting(), "--json"}, "file");
    ASSERT_EQ(in.exit, 0) << in.err.toStdString();
    const Ran out =
        bs419({"data", "copy", "--from", schema.ownerSetting(), "--to", home("copied"), "--json"}, "file");
    ASSERT_EQ(out.exit, 0) << out.err.toStdString();
    const QJsonArray there = QJsonDocument::fromJson(in.out.toUtf8()).object()["tables"].toArray();
    const QJsonArray back = QJsonDocument::fromJson(out.out.toUtf8()).object()["tables"].toArray();
    EXPECT_EQ(there, back);
    EXPECT_GE(there.size(), 30);
    EXPECT_GT(serverCount("expelts"), 10000);
    EXPECT_GT(serverCount("tags"), 0);
    // The file made from the server holds what the first one holds, value for value.
    const QString dump = dumpOfBooks(home("file"));
    EXPECT_GT(dump.size(), 1000000);
    EXPECT_TRUE(dump == dumpOfBooks(home("copied")));
    EXPECT_EQ(shown("file", home("copied")).toStdString(), shown("file").toStdString());

    // A destination that holds books is refused, and so is a role that does not own them.
    const Ran again = bs419({"data", "copy", "--from", home("file"), "--to", schema.ownerSetting()}, "file");
    EXPECT_EQ(again.exit, 1);
    EXPECT_TRUE(again.err.contains("already holds books: nothing was copied")) << again.err.toStdString();
    TestSchema empty;
    Database::open(empty.ownerSetting(), Database::Folder::Data);
    empty.grantImporter();
    const Ran notOwner =
        bs419({"data", "copy", "--from", home("file"), "--to", empty.importerSetting()}, "file");
    EXPECT_EQ(notOwner.exit, 1);
    EXPECT_TRUE(notOwner.err.contains("Only the role bs419_owner")) << notOwner.err.toStdString();
}

TEST_F(ServerCommandTest, TheSampleMovesFileToServerToFileUnchanged) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(bs419({"import", Sample, "--yes"}, "file").exit, 0);
    ASSERT_EQ(bs419({"suite", "link-tax", "--tax-year", "2023", "--from", "2023-01-01", "--to", "2023-12-31"},
                    "file")
                  .exit,
              0);
    {  // a row of the import changed since: the change log has a row to copy too
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QDir(home("file")).filePath("tallivar.db").toUtf8().constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE trans SET paidto = 'Someone else' WHERE transno = 3", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(bs419({"data", "copy", "--from", home("file"), "--to", schema.ownerSetting()}, "file").exit, 0);
    ASSERT_EQ(bs419({"data", "copy", "--from", schema.ownerSetting(), "--to", home("copied")}, "file").exit,
              0);
    const QString dump = dumpOfBooks(home("file"));
    for (const char* table : {"\ntags|", "\nimports|", "\nimportrows|", "\nimportchanges|"})
        EXPECT_TRUE(dump.contains(table)) << table;
    EXPECT_EQ(dumpOfBooks(home("copied")).toStdString(), dump.toStdString());
    // On the server the history goes on where the file left it.
    const Ran undo = bs419({"undo-import", "1", "--yes"}, "file", schema.ownerSetting());
    EXPECT_EQ(undo.exit, 1);
    EXPECT_TRUE(
        undo.err.contains("Import 1 cannot be undone: transaction 3 (2023-01-13, Someone else) has "
                          "been changed since the import"))
        << undo.err.toStdString();
}

TEST_F(ServerCommandTest, APasswordOrAnUnreachableServerIsRefusedPlainly) {
    REQUIRE_TEST_SERVER();
    const Ran password = bs419({"show", "accounts"}, "home", "postgresql://kim:s3cret@localhost/books");
    EXPECT_NE(password.exit, 0);
    EXPECT_TRUE(password.err.contains("~/.pgpass")) << password.err.toStdString();
    EXPECT_FALSE(password.err.contains("s3cret"));
    QFile ini(home("home/host.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("s3cret"));

    // The import's error trap shows the missing data folder; show gives the server's reason.
    QString wrong = schema.ownerSetting();
    wrong.replace("///books", "///no_such_books");
    const Ran unreachable = bs419({"import", Sample, "--yes"}, "home", wrong);
    EXPECT_EQ(unreachable.exit, 3);
    EXPECT_TRUE(unreachable.err.contains("A required Tallivar File is missing"))
        << unreachable.err.toStdString();
    const Ran reason = bs419({"show", "accounts"}, "home", wrong);
    EXPECT_EQ(reason.exit, 3);
    EXPECT_TRUE(reason.err.contains("Folder not found: ")) << reason.err.toStdString();
    EXPECT_TRUE(reason.err.contains("database \"no_such_books\" does not exist")) << reason.err.toStdString();
}

TEST_F(ServerCommandTest, AHeldTableRefusesASecondClientNamingTheHolder) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(bs419({"init"}, "home", schema.ownerSetting()).exit, 0);
    TableHolds other(schema.ownerSetting());
    other.hold("trans", HoldMode::Exclusive);
    const Ran refused = bs419({"import", Sample, "--yes"}, "home", schema.ownerSetting());
    EXPECT_NE(refused.exit, 0);
    EXPECT_TRUE(refused.err.contains("Operation cancelled - Files are in use")) << refused.err.toStdString();
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral("the table trans is in use by process %1 (bs419) of user ")
                                 .arg(QCoreApplication::applicationPid())))
        << refused.err.toStdString();
    EXPECT_EQ(serverCount("trans"), 0);
}

TEST_F(ServerCommandTest, AClientKilledMidPostingLeavesNothingPosted) {
    REQUIRE_TEST_SERVER();
    GeneratorOptions generated;
    generated.transactions = 50000;  // its bulk rows take long enough to be caught in flight
    QFile big(home("big.qif"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(generateQuickenFile(generated));
    big.close();
    ASSERT_EQ(bs419({"init"}, "home", schema.ownerSetting()).exit, 0);
    QProcess p;
    p.start(QStringLiteral(BS419_BINARY),
            {"import", home("big.qif"), "--yes", "--home", home("home"), "--data", schema.ownerSetting()});
    ASSERT_TRUE(p.waitForStarted());
    // Killed once the posting sends its bulk rows (COPY into trans), before it commits.
    ServerConnection watcher(ServerLocation::parse(schema.ownerSetting()));
    bool posting = false;
    for (int i = 0; i < 3000 && !posting && p.state() == QProcess::Running; ++i) {
        posting = watcher.value(
                      "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                      "WHERE c.relname = 'trans' AND l.mode = 'RowExclusiveLock'") != QLatin1String("0");
        if (!posting) QThread::msleep(5);
    }
    ASSERT_TRUE(posting) << "the posting was not seen";
    const qint64 pid = p.processId();
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    p.waitForFinished();
    // The server ends the dead client's sessions and rolls their transaction back.
    const QByteArray itsSessions =
        "SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE '% pid " +
        QByteArray::number(pid) + "'";
    for (int i = 0; i < 500 && watcher.value(itsSessions) != QLatin1String("0"); ++i) QThread::msleep(20);
    EXPECT_EQ(serverCount("trans"), 0);
    EXPECT_EQ(serverCount("expelts"), 0);
    EXPECT_EQ(serverCount("tags"), 0);
}

}  // namespace
