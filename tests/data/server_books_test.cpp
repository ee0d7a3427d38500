#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <functional>

#include "data/database.h"
#include "data/holds.h"
#include "data/record_locks.h"
#include "data/row_mapping.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_dialect.h"
#include "data/server_location.h"
#include "data/tallivar_error.h"
#include "support/test_server.h"

// The data layer on a PostgreSQL server: the statements written for SQLite give the same
// results there, the books' schema is checked before anything is written, and holds are the
// server's advisory locks.

namespace {

TEST(ServerDialect, TurnsSqliteStatementsIntoTheServersOwn) {
    const struct {
        const char* sqlite;
        const char* server;
    } cases[] = {
        {"SELECT 1 FROM t WHERE a = ?1 AND b = ?2", "SELECT 1 FROM t WHERE a = $1 AND b = $2"},
        {"INSERT INTO t VALUES (?, ?)", "INSERT INTO t VALUES ($1, $2)"},
        {"SELECT '?1' FROM t WHERE a = ?1", "SELECT '?1' FROM t WHERE a = $1"},
        {"WHERE formcd = ?1 COLLATE NOCASE", "WHERE lower(formcd COLLATE \"C\") = lower($1 COLLATE \"C\")"},
        {"ORDER BY bank_desc COLLATE NOCASE, recno", "ORDER BY lower(bank_desc COLLATE \"C\"), recno"},
        {"WHERE paidto LIKE ?1", "WHERE paidto ILIKE $1"},
        {"WHERE deleted = 0 AND active <> 1", "WHERE deleted = false AND active <> true"},
        {"UPDATE bankstat SET complete = 1, statno = 1 WHERE recno = ?1",
         "UPDATE bankstat SET complete = true, statno = 1 WHERE recno = $1"},
        {"SELECT 'deleted = 0' FROM t", "SELECT 'deleted = 0' FROM t"},
        {"WHERE deleted = 10", "WHERE deleted = 10"},
    };
    for (const auto& c : cases) EXPECT_EQ(serverDialect(c.sqlite).toStdString(), c.server) << c.sqlite;
}

TEST(ServerLocation, NamesServersAndRefusesPasswords) {
    EXPECT_TRUE(ServerLocation::names("postgresql:///books"));
    EXPECT_TRUE(ServerLocation::names("postgres://db.office/books"));
    EXPECT_TRUE(ServerLocation::names("service=office"));
    EXPECT_FALSE(ServerLocation::names("/srv/books"));
    EXPECT_FALSE(ServerLocation::names("./"));

    const ServerLocation plain = ServerLocation::parse("postgresql://kim@db/books?sslmode=require");
    EXPECT_EQ(plain.conninfo.toStdString(), "postgresql://kim@db/books?sslmode=require");
    EXPECT_EQ(plain.schema.toStdString(), "tallivar");
    const ServerLocation own = ServerLocation::parse("postgresql:///books?schema=office&host=/run/pg");
    EXPECT_EQ(own.conninfo.toStdString(), "postgresql:///books?host=/run/pg");
    EXPECT_EQ(own.schema.toStdString(), "office");
    const ServerLocation service = ServerLocation::parse("service=office schema=books2");
    EXPECT_EQ(service.conninfo.toStdString(), "service=office");
    EXPECT_EQ(service.schema.toStdString(), "books2");

    for (const char* refused : {"postgresql://kim:secret@db/books", "postgresql:///books?password=secret",
                                "service=office password=secret", "postgresql:///books?schema=a;drop"}) {
        SCOPED_TRACE(refused);
        try {
            ServerLocation::parse(refused);
            ADD_FAILURE() << "accepted";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
            EXPECT_FALSE(e.message().contains("secret"));
        }
    }
    try {
        ServerLocation::parse("postgresql://kim:secret@db/books");
    } catch (const TallivarError& e) {
        EXPECT_TRUE(e.message().contains("~/.pgpass")) << e.message().toStdString();
    }
}

// The same work on a SQLite file and on the server gives the same answers.
struct ServerBooksTest : ::testing::Test {
    TestSchema schema;
    QTemporaryDir dir;

    std::unique_ptr<Database> server() {
        return Database::open(schema.ownerSetting(), Database::Folder::Data);
    }
    std::unique_ptr<Database> file() { return Database::open(dir.path(), Database::Folder::Data); }

    template <class Result>
    void expectSameOnBoth(const std::function<Result(Database&)>& work) {
        auto f = file();
        auto s = server();
        EXPECT_EQ(work(*f), work(*s));
    }
};

TEST_F(ServerBooksTest, KeepsEveryValueAsSqliteDoes) {
    REQUIRE_TEST_SERVER();
    Bank bank;
    bank.bankno = 7;
    bank.bank_desc = QStringLiteral("Café ✓ «Ünïcode»");
    bank.credlimit = Money::fromCents(-123456789012);
    bank.statbaldt = QDate(2024, 2, 29);
    bank.active = true;
    bank.mainbank = false;
    bank.descript = QString();  // empty stays empty, not NULL
    const std::function<QString(Database&)> roundTrip = [&](Database& db) {
        Statement insert = db.prepare(rowmap::insertSql<Bank>().constData());
        rowmap::bindAll(insert, bank);
        insert.run();
        Statement s = db.prepare(rowmap::selectSql<Bank>("WHERE deleted = 0").constData());
        EXPECT_TRUE(s.step());
        const Bank back = rowmap::read<Bank>(s);
        EXPECT_EQ(back.bank_desc, bank.bank_desc);
        EXPECT_EQ(back.credlimit.cents(), bank.credlimit.cents());
        EXPECT_EQ(back.statbaldt, bank.statbaldt);
        EXPECT_FALSE(back.keepsafedt.isValid());
        EXPECT_TRUE(back.active);
        EXPECT_FALSE(back.mainbank);
        EXPECT_FALSE(back.descript.isNull());
        return QStringLiteral("%1|%2|%3").arg(back.recno).arg(back.bank_desc).arg(db.lastInsertedRecno());
    };
    expectSameOnBoth(roundTrip);
}

TEST_F(ServerBooksTest, OrdersAndComparesTextAsSqliteDoes) {
    REQUIRE_TEST_SERVER();
    // An ICU collation would put "a" before "B" and ignore the underscore; bytewise does not.
    const QStringList codes{"a", "B", "_x", "é", "É", "Z", "family", "b1", "A"};
    const std::function<QStringList(Database&)> answers = [&](Database& db) {
        Statement insert = db.prepare("INSERT INTO tagcodes (tagnum, tagcd) VALUES (?1, ?2)");
        for (int i = 0; i < codes.size(); ++i) insert.bind(1, i).bind(2, codes[i]).run();
        QStringList out;
        const auto list = [&](const char* sql, const QString& value) {
            Statement s = db.prepare(sql);
            s.bind(1, value);
            QStringList rows;
            while (s.step()) rows << s.text(0);
            out << rows.join(QLatin1Char(','));
        };
        list("SELECT tagcd FROM tagcodes WHERE deleted = 0 AND tagcd <> ?1 ORDER BY tagcd", QString());
        list("SELECT tagcd FROM tagcodes WHERE tagcd >= ?1 ORDER BY tagcd LIMIT 3", QStringLiteral("_"));
        list("SELECT tagcd FROM tagcodes WHERE tagcd = ?1 COLLATE NOCASE ORDER BY recno",
             QStringLiteral("FAMILY"));
        list("SELECT tagcd FROM tagcodes WHERE tagcd = ?1 COLLATE NOCASE ORDER BY recno",
             QStringLiteral("é"));
        list("SELECT tagcd FROM tagcodes WHERE tagcd LIKE ?1 ORDER BY recno", QStringLiteral("FAM%"));
        list("SELECT tagcd FROM tagcodes WHERE tagcd <> ?1 ORDER BY tagcd COLLATE NOCASE, recno", QString());
        return out;
    };
    auto s = server();
    const QStringList onServer = answers(*s);
    EXPECT_EQ(onServer.join(" / ").toStdString(),
              "A,B,Z,_x,a,b1,family,É,é / _x,a,b1 / family / é / family / _x,a,A,B,b1,family,Z,É,é");
    auto f = file();
    EXPECT_EQ(answers(*f), onServer);
}

TEST_F(ServerBooksTest, RollsBackNestedAndWholeTransactions) {
    REQUIRE_TEST_SERVER();
    auto db = server();
    {
        Transaction outer(*db);
        db->exec("INSERT INTO seqnumbs (seqname, seqno) VALUES ('kept', 1)");
        {
            Transaction inner(*db);
            db->exec("INSERT INTO seqnumbs (seqname, seqno) VALUES ('undone', 2)");
        }
        outer.commit();
    }
    {
        Transaction whole(*db);
        db->exec("INSERT INTO seqnumbs (seqname, seqno) VALUES ('never', 3)");
    }
    Statement s = db->prepare("SELECT seqname FROM seqnumbs ORDER BY recno");
    QStringList names;
    while (s.step()) names << s.text(0);
    EXPECT_EQ(names, QStringList{"kept"});
}

// A posting's bulk rows travel by COPY inside its transaction: every later statement sees them,
// whatever their texts hold, and a rollback takes them with it.
TEST_F(ServerBooksTest, BulkRowsLandAsInsertedAndGoWithARollback) {
    REQUIRE_TEST_SERVER();
    auto db = server();
    const QString awkward = QStringLiteral("tab\tline\nreturn\rback\\slash \\N é");
    const auto insertRows = [&](Database& d) {
        Statement insert = d.prepare("INSERT INTO trans (transno, paidto, cheqdt) VALUES (?1, ?2, ?3)");
        insert.bind(1, 1).bind(2, awkward).bind(3, QDate(2023, 1, 31)).run();
        insert.bind(1, 2).bind(2, QString()).bind(3, QDate()).run();
    };
    {
        Transaction undone(*db);
        insertRows(*db);
    }
    EXPECT_EQ(db->rawCount("trans"), 0);
    {
        Transaction tx(*db);
        insertRows(*db);
        EXPECT_EQ(db->rawCount("trans"), 2);  // seen before the commit
        tx.commit();
    }
    Statement s = db->prepare("SELECT transno, paidto, cheqdt FROM trans ORDER BY recno");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(1), awkward);
    EXPECT_EQ(s.date(2), QDate(2023, 1, 31));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(1), QString());
    EXPECT_TRUE(s.isNull(2));
    EXPECT_FALSE(s.step());
}

// A query's rows come from the server one at a time: other statements run inside its loop (the
// rows not yet read are then taken first), a failure after some rows is thrown at the row it
// hits, and the session serves the next statement either way.
TEST_F(ServerBooksTest, RowsReadOneAtATimeLeaveTheSessionFreeForOtherStatements) {
    REQUIRE_TEST_SERVER();
    auto db = server();
    for (int n = 1; n <= 5; ++n)
        db->exec(QByteArray("INSERT INTO seqnumbs (seqname, seqno) VALUES ('s") + QByteArray::number(n) +
                 "', " + QByteArray::number(n) + ")");
    {
        Transaction tx(*db);
        Statement rows = db->prepare("SELECT seqname, seqno FROM seqnumbs ORDER BY seqno");
        Statement doubled = db->prepare("UPDATE seqnumbs SET seqno = seqno * 10 WHERE seqname = ?1");
        QStringList seen;
        while (rows.step()) {
            seen << QStringLiteral("%1=%2").arg(rows.text(0)).arg(rows.integer(1));
            doubled.bind(1, rows.text(0)).run();
            EXPECT_EQ(db->rawCount("seqnumbs"), 5);
        }
        EXPECT_EQ(seen, (QStringList{"s1=1", "s2=2", "s3=3", "s4=4", "s5=5"}));
        tx.commit();
    }
    Statement total = db->prepare("SELECT sum(seqno) FROM seqnumbs");
    ASSERT_TRUE(total.step());
    EXPECT_EQ(total.integer(0), 150);

    // 100 / (seqno - 30) fails at the third row: never taken for the end of the rows.
    Statement failing =
        db->prepare("SELECT 100 / (seqno - 30) FROM (SELECT seqno FROM seqnumbs ORDER BY seqno) sorted");
    int before = 0;
    const auto readAll = [&] {
        while (failing.step()) ++before;
    };
    EXPECT_THROW(readAll(), TallivarError);
    EXPECT_LE(before, 2);
    failing.reset();
    Statement after = db->prepare("SELECT count(*) FROM seqnumbs");
    ASSERT_TRUE(after.step());
    EXPECT_EQ(after.integer(0), 5);

    Statement abandoned = db->prepare("SELECT seqname FROM seqnumbs ORDER BY seqno");
    ASSERT_TRUE(abandoned.step());
    abandoned.reset();  // its other rows are never read
    EXPECT_EQ(db->rawCount("seqnumbs"), 5);
}

TEST_F(ServerBooksTest, RefusesAForeignOrNewerSchemaUntouched) {
    REQUIRE_TEST_SERVER();
    ServerConnection owner(ServerLocation::parse(schema.ownerSetting()));
    const QByteArray s = schema.name().toUtf8();
    owner.exec("CREATE SCHEMA " + s + "; CREATE TABLE " + s + ".theirs (x int); INSERT INTO " + s +
               ".theirs VALUES (1)");
    for (const Database::Mode mode : {Database::Mode::ReadWrite, Database::Mode::ReadOnly}) {
        try {
            Database::open(schema.ownerSetting(), Database::Folder::Data, mode);
            ADD_FAILURE() << "a foreign schema was opened";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::NotATable);
            EXPECT_TRUE(e.message().contains("is not a Tallivar database")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(owner.value("SELECT count(*) FROM " + s + ".theirs").toStdString(), "1");
    EXPECT_EQ(owner.value("SELECT count(*) FROM pg_tables WHERE schemaname = '" + s + "'").toStdString(),
              "1");

    owner.exec("DROP TABLE " + s + ".theirs");
    server();  // made ours
    owner.exec("UPDATE " + s + ".tallivar_identity SET version = 99");
    try {
        server();
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::NotATable);
        EXPECT_TRUE(e.message().contains("newer version")) << e.message().toStdString();
    }
}

// Books marked before they kept an import history (the history tables and the change log's
// triggers missing, an earlier version) gain them when their owner opens them for writing;
// another role is refused, saying who must, and nothing is added.
TEST_F(ServerBooksTest, OlderBooksGainTheHistoryAndItsTriggersFromTheirOwnerOnly) {
    REQUIRE_TEST_SERVER();
    server();
    schema.grantImporter();
    ServerConnection owner(ServerLocation::parse(schema.ownerSetting()));
    const QByteArray s = schema.name().toUtf8();
    const QByteArray triggers =
        "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON "
        "n.oid = c.relnamespace WHERE n.nspname = '" +
        s + "' AND t.tgname LIKE 'importchanges_%'";
    const QByteArray history = "SELECT count(*) FROM pg_tables WHERE schemaname = '" + s +
                               "' AND tablename IN ('imports', 'importrows', 'importchanges')";
    ASSERT_EQ(owner.value(triggers).toStdString(), "8");
    ASSERT_EQ(owner.value(history).toStdString(), "3");
    const QByteArray older = "DROP FUNCTION " + s + ".importchanges_note() CASCADE; DROP TABLE " + s +
                             ".imports, " + s + ".importrows, " + s + ".importchanges; UPDATE " + s +
                             ".tallivar_identity SET version = 3";
    for (const bool dropTablesToo : {false, true}) {
        SCOPED_TRACE(dropTablesToo);
        owner.exec(dropTablesToo ? older : "DROP FUNCTION " + s + ".importchanges_note() CASCADE");
        try {
            Database::open(schema.importerSetting(), Database::Folder::Data);
            ADD_FAILURE() << "the importer changed the schema";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::NotATable);
            EXPECT_TRUE(
                e.message().contains("was written by an earlier version of the program: the role "
                                     "bs419_owner, which owns the books, must open them once"))
                << e.message().toStdString();
        }
        EXPECT_EQ(owner.value(triggers).toStdString(), "0");
        server();
        EXPECT_EQ(owner.value(triggers).toStdString(), "8");
        EXPECT_EQ(owner.value(history).toStdString(), "3");
        EXPECT_EQ(owner.value("SELECT version FROM " + s + ".tallivar_identity").toInt(), Schema::Version);
    }
}

TEST_F(ServerBooksTest, AServerThatCannotBeHadIsTheMissingDataFolderWithItsReason) {
    REQUIRE_TEST_SERVER();
    // An empty schema read only: no books yet.
    try {
        Database::open(schema.ownerSetting(), Database::Folder::Data, Database::Mode::ReadOnly);
        ADD_FAILURE() << "opened";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileMissing);
    }
    QString wrong = schema.ownerSetting();
    wrong.replace("///books", "///no_such_books");
    try {
        Database::open(wrong, Database::Folder::Data);
        ADD_FAILURE() << "opened";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileMissing);
        EXPECT_TRUE(e.message().startsWith("Folder not found: ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("\"no_such_books\" does not exist")) << e.message().toStdString();
    }
}

TEST_F(ServerBooksTest, HoldsAndRecordLocksAreRefusedAtOnceNamingTheHolder) {
    REQUIRE_TEST_SERVER();
    server();
    const QString setting = schema.ownerSetting();
    TableHolds mine(setting), theirs(setting);
    mine.hold("trans", HoldMode::Exclusive);
    try {
        theirs.hold("trans", HoldMode::Shared);
        ADD_FAILURE() << "held twice";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileInUse);
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("the table trans is in use by process %1 (bs419) of user ").arg(::getpid())))
            << e.message().toStdString();
    }
    const std::optional<QString> holder = theirs.holderOf("trans");
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->startsWith(QStringLiteral("process %1 (bs419) of user ").arg(::getpid())))
        << holder->toStdString();
    mine.hold("trans", HoldMode::Shared);  // a change of mode
    theirs.hold("trans", HoldMode::Shared);
    mine.releaseAll();
    theirs.releaseAll();

    // A record lock and a whole-table hold exclude each other.
    RecordLocks records(setting), others(setting);
    EXPECT_TRUE(records.lock("banks", 5));
    EXPECT_FALSE(others.lock("banks", 5));
    EXPECT_TRUE(others.lock("banks", 6));
    EXPECT_THROW(mine.hold("banks", HoldMode::Exclusive), TallivarError);
    const std::optional<LockFiles::Conflict> onRecord = others.conflictOn("banks", 5);
    ASSERT_TRUE(onRecord);
    EXPECT_EQ(onRecord->record, 5);
    EXPECT_FALSE(records.lockEveryRecord("banks"));  // others has record 6
    others.unlockAll();
    EXPECT_TRUE(records.lockEveryRecord("banks"));
    EXPECT_FALSE(others.lock("banks", 7));
    mine.hold("banks", HoldMode::Shared);  // every record locked leaves the table open to reading
    mine.releaseAll();
    records.unlockAll();
    mine.hold("banks", HoldMode::Exclusive);
    EXPECT_FALSE(records.lock("banks", 5));
}

}  // namespace
