#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include "data/database.h"
#include "data/import_history_queries.h"
#include "import/history/import_record.h"
#include "support/test_server.h"

// The record a run keeps of what it writes: a posting rolled back after the history row was
// written (a server's conflict, posted again) records the same run when it is tried again.

namespace {

// What import N recorded of trans (created) and banks (the row changed, as it was).
struct Recorded {
    qint64 firstTrans = 0, lastTrans = -1;
    QJsonObject bankBefore;
};

Recorded recordedOf(Database& db, int importno) {
    Recorded out;
    for (const ImportRows& r : ImportHistoryQueries(db).rowsOf(importno)) {
        if (r.kind == ImportRows::Kind::Created && r.table == QLatin1String("trans")) {
            out.firstTrans = r.firstrec;
            out.lastTrans = r.lastrec;
        }
        if (r.kind == ImportRows::Kind::Changed && r.table == QLatin1String("banks"))
            out.bankBefore = r.image;
    }
    return out;
}

qint64 number(Database& db, const char* sql) {
    Statement q = db.prepare(sql);
    q.step();
    return q.integer(0);
}

// The trans rows of the range recorded (a server leaves the numbers of rolled-back rows unused).
qint64 transIn(Database& db, const Recorded& r) {
    Statement q = db.prepare("SELECT COUNT(*) FROM trans WHERE recno BETWEEN ?1 AND ?2");
    q.bind(1, r.firstTrans).bind(2, r.lastTrans);
    q.step();
    return q.integer(0);
}

void postingTriedTwiceIsRecordedOnce(Database& db) {
    db.exec("INSERT INTO banks (bankno, bank_desc, laststatno) VALUES (1, 'Cash', 1)");
    ImportRecord record;
    record.begin(db, {QStringLiteral("a.qif"), 10, QStringLiteral("ab"), QStringLiteral("Quicken")});
    PostingFacts facts;
    facts.bankno = 1;
    facts.transactions = 2;
    const auto post = [&](bool commit, int laststatno) {
        Transaction tx(db);
        record.keepAccount(db, 1);
        db.exec(QByteArray("UPDATE banks SET laststatno = " + QByteArray::number(laststatno)).constData());
        db.exec("INSERT INTO trans (transno, bankno) VALUES (1, 1)");
        db.exec("INSERT INTO trans (transno, bankno) VALUES (2, 1)");
        const int importno = record.write(db, facts);
        if (!commit) return importno;  // rolled back, as a conflict at the commit is
        tx.commit();
        record.posted();
        return importno;
    };
    post(false, 2);
    const int first = post(true, 2);
    EXPECT_EQ(first, 1);
    const Recorded one = recordedOf(db, first);
    EXPECT_EQ(transIn(db, one), 2);
    EXPECT_EQ(one.lastTrans, number(db, "SELECT MAX(recno) FROM trans"));
    EXPECT_EQ(one.bankBefore.value("laststatno").toInteger(), 1);

    // The run goes on from the committed posting: the next one records only its own rows.
    const int second = post(true, 3);
    EXPECT_EQ(second, 2);
    const Recorded two = recordedOf(db, second);
    EXPECT_GT(two.firstTrans, one.lastTrans);
    EXPECT_EQ(transIn(db, two), 2);
    EXPECT_EQ(two.bankBefore.value("laststatno").toInteger(), 2);
    EXPECT_EQ(number(db, "SELECT COUNT(*) FROM imports"), 2);
}

// Between a posting rolled back and its next try another session changes the account: the
// next try's before-image holds that change, so that an undo puts it back rather than losing it.
// What the run kept outside the posting (as UnReconcile ALL does) stays the image before the run.
TEST(ImportRecord, ATryAfterARollbackKeepsTheAccountAsItIsThen) {
    QTemporaryDir dir;
    const std::unique_ptr<Database> db = Database::open(dir.path(), Database::Folder::Data);
    db->exec("INSERT INTO banks (bankno, bank_desc, laststatno) VALUES (1, 'Cash', 1)");
    db->exec("INSERT INTO trans (transno, bankno, statno) VALUES (1, 1, 1)");
    ImportRecord record;
    record.begin(*db, {QStringLiteral("a.qif"), 10, QStringLiteral("ab"), QStringLiteral("Quicken")});
    record.keepTransactionStatements(*db, 1);
    db->exec("UPDATE trans SET statno = 2");
    {
        Transaction tx(*db);
        record.keepAccount(*db, 1);
        db->exec("UPDATE banks SET laststatno = 2");
    }                                                    // rolled back
    db->exec("UPDATE banks SET address1 = 'Upstairs'");  // another session, meanwhile
    Transaction tx(*db);
    record.keepAccount(*db, 1);
    db->exec("UPDATE banks SET laststatno = 2");
    PostingFacts facts;
    facts.bankno = 1;
    const int importno = record.write(*db, facts);
    tx.commit();
    record.posted();
    std::map<QString, QJsonObject> images;
    for (const ImportRows& r : ImportHistoryQueries(*db).rowsOf(importno))
        if (r.kind == ImportRows::Kind::Changed) images[r.table] = r.image;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images["banks"].value("address1").toString().toStdString(), "Upstairs");
    EXPECT_EQ(images["banks"].value("laststatno").toInteger(), 1);
    EXPECT_EQ(images["trans"].value("statno").toInteger(), 1);
}

TEST(ImportRecord, APostingRolledBackAfterItsHistoryIsRecordedAlikeWhenTriedAgain) {
    QTemporaryDir dir;
    postingTriedTwiceIsRecordedOnce(*Database::open(dir.path(), Database::Folder::Data));
}

TEST(ImportRecord, APostingRolledBackAfterItsHistoryIsRecordedAlikeOnAServer) {
    REQUIRE_TEST_SERVER();
    TestSchema schema;
    postingTriedTwiceIsRecordedOnce(*Database::open(schema.ownerSetting(), Database::Folder::Data));
}

}  // namespace
