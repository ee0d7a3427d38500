#include <gtest/gtest.h>
#include <signal.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <set>
#include <string>

#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_location.h"
#include "qif_generator.h"
#include "support/test_server.h"
#include "support/undo_runs.h"

// The import history and undo-import on books on a PostgreSQL server, run as the real
// program: what they do there is what they do on a SQLite file.

namespace {

using namespace undo_runs;

// Every live row (not marked deleted) of every bookkeeping table on the server, as the server
// prints a row; the history tables, the error logs and seqnumbs are left out as the SQLite
// comparison leaves them out.
QString liveRowsOnServer(const QString& setting) {
    ServerConnection server(ServerLocation::parse(setting));
    QString out;
    for (const TableDef* t : Schema::tablesIn(DataFolder)) {
        if (!comparedTable(QString::fromLatin1(t->name).toLower().toStdString())) continue;
        out += QLatin1String(t->name) + QLatin1Char('\n') +
               server.value(QByteArray("SELECT string_agg(t::text, E'\\n' ORDER BY recno) FROM ") + t->name +
                            " t WHERE NOT deleted") +
               QLatin1Char('\n');
    }
    return out;
}

struct ServerUndoTest : ::testing::Test {
    TestSchema schema;
    QTemporaryDir dir;

    QString home(const QString& name = QStringLiteral("server")) const { return dir.filePath(name); }

    Outcome bs419(QStringList arguments, const QString& data, const QString& homeName = "server") const {
        arguments << "--home" << home(homeName) << "--data" << data;
        return runBs419(arguments);
    }
    Outcome onServer(const QStringList& arguments) const { return bs419(arguments, schema.ownerSetting()); }

    int importSample(const QString& data) const {
        const Outcome r = bs419({"import", Sample, "--yes", "--statements", "monthly", "--json"}, data);
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        return r.json()["import"].toInt();
    }
    Outcome appendApril(const QString& data, QStringList more = {}) const {
        return bs419(QStringList{"import", April, "--append", "--opening-balance", "ignore", "--yes",
                                 "--statements", "monthly", "--json"} +
                         more,
                     data);
    }
    void asOwner(const QByteArray& sql) const {
        ServerConnection(ServerLocation::parse(schema.ownerSetting())).exec(sql);
    }
    QString ownerValue(const QByteArray& sql) const {
        return ServerConnection(ServerLocation::parse(schema.ownerSetting())).value(sql);
    }
    QStringList safetyCopies() const {
        return QDir(home()).entryList({QStringLiteral("tallivar-before-undo-*")}, QDir::Files);
    }
    // Empties the books (the history with them) for the next case.
    void emptyBooks() const {
        const Outcome zap = onServer({"zap", "--yes"});
        ASSERT_EQ(zap.exit, 0) << zap.err.toStdString();
        for (const QString& copy : QDir(home()).entryList({QStringLiteral("tallivar-before-*")}, QDir::Files))
            QFile::remove(QDir(home()).filePath(copy));
    }
};

// A first import into empty books, and appends into an account whose statements are complete,
// with and without UnReconcile ALL: after the undo the live rows are those before, and the
// safety copy is a SQLite file of the books in the program folder.
TEST_F(ServerUndoTest, AnUndoGivesBackTheLiveRowsOfBeforeTheImport) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(onServer({"init"}).exit, 0);
    const struct {
        const char* name;
        bool firstImportBefore;
        QStringList appendOptions;
    } cases[] = {
        {"first import into empty books", false, {}},
        {"append into complete statements", true, {}},
        {"append after UnReconcile ALL", true, {"--unreconcile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptyBooks();
        ASSERT_EQ(ownerValue("SELECT count(*) FROM imports").toStdString(),
                  "0");  // ZAP empties the history too
        int importno = 0;
        if (c.firstImportBefore) importSample(schema.ownerSetting());
        const QString before = liveRowsOnServer(schema.ownerSetting());
        if (c.firstImportBefore) {
            const Outcome r = appendApril(schema.ownerSetting(), c.appendOptions);
            ASSERT_EQ(r.exit, 0) << r.err.toStdString();
            importno = r.json()["import"].toInt();
        } else {
            importno = importSample(schema.ownerSetting());
        }
        ASSERT_GT(importno, 0);
        ASSERT_NE(liveRowsOnServer(schema.ownerSetting()), before);

        const Outcome undo = onServer({"undo-import", QString::number(importno), "--yes", "--json"});
        ASSERT_EQ(undo.exit, 0) << undo.err.toStdString();
        EXPECT_EQ(undo.json()["outcome"].toString(), "undone");
        EXPECT_EQ(liveRowsOnServer(schema.ownerSetting()).toStdString(), before.toStdString());
        const QFileInfo copy(undo.json()["safety_copy"].toString());
        EXPECT_EQ(copy.absolutePath(), QFileInfo(home()).absoluteFilePath());
        EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("tallivar-before-undo-%1-").arg(importno)))
            << copy.fileName().toStdString();
        EXPECT_TRUE(copy.isFile());
        EXPECT_EQ(ownerValue("SELECT undone FROM imports WHERE importno = " + QByteArray::number(importno))
                      .toStdString(),
                  "t");
    }
}

// The same runs on a file and on the server give the same history, and the same notice when a
// file comes again.
TEST_F(ServerUndoTest, TheHistoryAndTheSameFileNoticeAreThoseOfAFile) {
    REQUIRE_TEST_SERVER();
    const QString file = dir.filePath("books");
    QDir().mkpath(file);
    // The clock's fields differ between the runs; every other field must not.
    const auto history = [&](const QString& data) {
        QJsonArray out;
        for (const QJsonValue& v : bs419({"imports", "--json"}, data).json()["imports"].toArray()) {
            QJsonObject e = v.toObject();
            EXPECT_FALSE(e["when"].toString().isEmpty());
            e.remove("when");
            e.remove("undone_at");
            out.append(e);
        }
        return out;
    };
    for (const QString& data : {file, schema.ownerSetting()}) {
        SCOPED_TRACE(data.toStdString());
        ASSERT_EQ(bs419({"init"}, data).exit, 0);
        ASSERT_EQ(importSample(data), 1);
        ASSERT_EQ(appendApril(data).exit, 0);
        ASSERT_EQ(bs419({"undo-import", "2", "--yes"}, data).exit, 0);
        const Outcome again = bs419({"import", Sample, "--yes", "--dry-run", "--json"}, data);
        const QString text = QStringLiteral("This file was imported on %1 as import 1 into Current Account.")
                                 .arg(QDate::currentDate().toString(Qt::ISODate));
        EXPECT_TRUE(again.err.contains("Information: " + text)) << again.err.toStdString();
        ASSERT_EQ(again.json()["previous_imports"].toArray().size(), 1);
    }
    const QJsonArray onFile = history(file);
    ASSERT_EQ(onFile.size(), 2);
    EXPECT_EQ(onFile[0].toObject()["state"].toString(), "undone");
    EXPECT_EQ(history(schema.ownerSetting()), onFile)
        << QJsonDocument(history(schema.ownerSetting())).toJson().toStdString();
}

// A row changed after the posting by another role, and an undo asked for by a role that does
// not own the books: each refused, saying why, with nothing changed and no safety copy.
TEST_F(ServerUndoTest, RefusalsSayWhyAndChangeNothing) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(onServer({"init"}).exit, 0);
    schema.grantImporter();
    ASSERT_EQ(importSample(schema.ownerSetting()), 1);
    const QString before = liveRowsOnServer(schema.ownerSetting());

    const Outcome notOwner = bs419({"undo-import", "1", "--yes", "--user", "1"}, schema.importerSetting());
    EXPECT_EQ(notOwner.exit, 1);
    EXPECT_TRUE(
        notOwner.err.contains("Import 1 cannot be undone: only the role bs419_owner, which owns the "
                              "books on the server, may undo an import"))
        << notOwner.err.toStdString();

    {  // the same values written back are no change; other values are
        ServerConnection importer(ServerLocation::parse(schema.importerSetting()));
        importer.exec("UPDATE trans SET paidto = paidto, amount = amount WHERE transno = 4");
        EXPECT_EQ(ownerValue("SELECT count(*) FROM importchanges").toStdString(), "0");
        importer.exec("UPDATE trans SET paidto = 'Someone else' WHERE transno = 3");
    }
    const QString edited = liveRowsOnServer(schema.ownerSetting());
    ASSERT_NE(edited, before);
    const Outcome changed = onServer({"undo-import", "1", "--yes"});
    EXPECT_EQ(changed.exit, 1);
    EXPECT_TRUE(
        changed.err.contains("Import 1 cannot be undone: transaction 3 (2023-01-13, Someone else) "
                             "has been changed since the import"))
        << changed.err.toStdString();
    EXPECT_EQ(liveRowsOnServer(schema.ownerSetting()), edited);
    EXPECT_EQ(ownerValue("SELECT undone FROM imports WHERE importno = 1").toStdString(), "f");
    EXPECT_TRUE(safetyCopies().isEmpty()) << safetyCopies().join(' ').toStdString();
}

// The safety copy is written on a session of its own while the undo writes: a copy that cannot
// be written (its name taken, for every second the undo may start in) takes the undo back.
TEST_F(ServerUndoTest, AnUndoWhoseSafetyCopyFailsChangesNothing) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(onServer({"init"}).exit, 0);
    ASSERT_EQ(importSample(schema.ownerSetting()), 1);
    const QString before = liveRowsOnServer(schema.ownerSetting());
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 60; ++second) {
        QFile taken(QDir(home()).filePath("tallivar-before-undo-1-" +
                                          now.addSecs(second).toString("yyyyMMdd-HHmmss") + ".db"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }

    const Outcome undo = onServer({"undo-import", "1", "--yes"});
    EXPECT_EQ(undo.exit, 1);
    EXPECT_TRUE(
        undo.err.contains("Import 1 cannot be undone: the safety copy of the database could not be "
                          "written"))
        << undo.err.toStdString();
    EXPECT_TRUE(undo.err.contains("already exists")) << undo.err.toStdString();
    EXPECT_EQ(liveRowsOnServer(schema.ownerSetting()), before);
    EXPECT_EQ(ownerValue("SELECT undone FROM imports WHERE importno = 1").toStdString(), "f");
}

// Another session's change to the account, committed while the posting waits for it, is in the
// posting's before-image: the undo puts it back with the rest rather than losing it.
TEST_F(ServerUndoTest, AChangeCommittedWhileThePostingWaitsOutlivesTheUndo) {
    REQUIRE_TEST_SERVER();
    ASSERT_EQ(onServer({"init"}).exit, 0);
    ASSERT_EQ(importSample(schema.ownerSetting()), 1);
    ServerConnection other(ServerLocation::parse(schema.ownerSetting()));
    other.exec("BEGIN");
    other.exec("UPDATE banks SET address1 = 'Upstairs' WHERE bank_desc = 'Current Account'");

    QProcess append;
    append.start(QStringLiteral(BS419_BINARY),
                 {"import", April, "--append", "--opening-balance", "ignore", "--yes", "--statements",
                  "monthly", "--home", home(), "--data", schema.ownerSetting()});
    ASSERT_TRUE(append.waitForStarted());
    ServerConnection watcher(ServerLocation::parse(schema.ownerSetting()));
    const QByteArray waiting =
        "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
        "application_name LIKE '% pid " +
        QByteArray::number(append.processId()) + "'";
    bool waits = false;
    for (int i = 0; i < 2000 && !waits && append.state() == QProcess::Running; ++i) {
        waits = watcher.value(waiting) != QLatin1String("0");
        if (!waits) QThread::msleep(5);
    }
    other.exec("COMMIT");
    ASSERT_TRUE(waits) << "the posting did not wait for the other session";
    ASSERT_TRUE(append.waitForFinished(60000));
    ASSERT_EQ(append.exitCode(), 0) << append.readAllStandardError().toStdString();

    const Outcome undo = onServer({"undo-import", "2", "--yes"});
    ASSERT_EQ(undo.exit, 0) << undo.err.toStdString();
    EXPECT_EQ(ownerValue("SELECT address1 FROM banks WHERE bank_desc = 'Current Account'").toStdString(),
              "Upstairs");
}

// An undo killed inside its transaction leaves the books as they were: the server rolls it back
// when the dead client's session ends. Undone again, the books are those before the import.
TEST_F(ServerUndoTest, AnUndoKilledHalfWayLeavesTheBooksAsTheyWere) {
    REQUIRE_TEST_SERVER();
    GeneratorOptions generated;
    generated.transactions = 20000;  // its marking takes long enough to be caught in flight
    QFile big(dir.filePath("big.qif"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(generateQuickenFile(generated));
    big.close();
    ASSERT_EQ(onServer({"init"}).exit, 0);
    const QString before = liveRowsOnServer(schema.ownerSetting());
    ASSERT_EQ(onServer({"import", big.fileName(), "--yes"}).exit, 0);
    const QString imported = liveRowsOnServer(schema.ownerSetting());

    QProcess p;
    p.start(QStringLiteral(BS419_BINARY),
            {"undo-import", "1", "--yes", "--home", home(), "--data", schema.ownerSetting()});
    ASSERT_TRUE(p.waitForStarted());
    // Killed once its transaction has written (the history row is marked undone first).
    ServerConnection watcher(ServerLocation::parse(schema.ownerSetting()));
    const QByteArray itsSessions =
        "FROM pg_stat_activity WHERE application_name LIKE '% pid " + QByteArray::number(p.processId()) + "'";
    bool writing = false;
    for (int i = 0; i < 3000 && !writing && p.state() == QProcess::Running; ++i) {
        writing = watcher.value(
                      "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                      "WHERE c.relname = 'imports' AND l.mode = 'RowExclusiveLock' AND l.pid IN "
                      "(SELECT pid " +
                      itsSessions + ")") != QLatin1String("0");
        if (!writing) QThread::msleep(5);
    }
    ASSERT_TRUE(writing) << "the undo was not seen writing";
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
    for (int i = 0; i < 500 && watcher.value("SELECT count(*) " + itsSessions) != QLatin1String("0"); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(liveRowsOnServer(schema.ownerSetting()) == imported);
    EXPECT_EQ(ownerValue("SELECT undone FROM imports WHERE importno = 1").toStdString(), "f");

    // Its safety copy, written before the transaction, would take the name of one made in the
    // same second.
    for (const QString& copy : safetyCopies()) QFile::remove(QDir(home()).filePath(copy));
    const Outcome again = onServer({"undo-import", "1", "--yes"});
    ASSERT_EQ(again.exit, 0) << again.err.toStdString();
    EXPECT_TRUE(liveRowsOnServer(schema.ownerSetting()) == before);
}

}  // namespace
