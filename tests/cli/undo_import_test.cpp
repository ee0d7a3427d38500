#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <set>

#include "data/database.h"
#include "data/raw_sqlite.h"
#include "support/undo_runs.h"

// The import history and undo-import, run as the real program: the live rows of the books
// after an undo are those before the import, whatever the import did to them.

namespace {

using namespace undo_runs;

// Every live row (not marked deleted) of every bookkeeping table, one line each.
std::vector<std::string> liveRows(const QString& path) {
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& t : tables) {
        if (!comparedTable(t)) continue;
        const std::string sql = "SELECT * FROM " + t + " WHERE deleted = 0 ORDER BY recno";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row = t;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row += "|" + (v ? std::string(v) : std::string("NULL"));
            }
            lines.push_back(row);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return lines;
}

struct UndoImportTest : ::testing::Test {
    QTemporaryDir dir;

    QString home() const { return dir.filePath("home"); }
    QString dataFolder = dir.filePath("data");
    QString data() const { return dataFolder; }
    QString dataFile() const { return QDir(data()).filePath(Database::FileName); }

    void SetUp() override {
        QDir(dir.path()).mkpath("home");
        useDataFolder("data");
    }
    void useDataFolder(const QString& name) {
        dataFolder = dir.filePath(name);
        QDir(dir.path()).mkpath(name);
        ASSERT_EQ(bs419({"init"}).exit, 0);
    }

    Outcome bs419(QStringList arguments) const {
        arguments << "--home" << home() << "--data" << data();
        return runBs419(arguments);
    }

    QString qif(const char* name, const QByteArray& content) const {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return f.fileName();
    }

    int importSample() {
        const Outcome r = bs419({"import", Sample, "--yes", "--statements", "monthly", "--json"});
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        return r.json()["import"].toInt();
    }
    Outcome appendApril(QStringList more = {}) {
        return bs419(QStringList{"import", April, "--append", "--opening-balance", "ignore", "--yes",
                                 "--statements", "monthly", "--json"} +
                     more);
    }
    QStringList safetyCopies() const {
        return QDir(data()).entryList({QStringLiteral("tallivar-before-undo-*")}, QDir::Files);
    }
    std::string value(const char* sql) const { return rawValue(dataFile(), sql); }
};

// A first import into an empty database, and appends into an account whose statements are
// complete, with and without UnReconcile ALL: after the undo the live rows are those before.
TEST_F(UndoImportTest, AnUndoGivesBackTheLiveRowsOfBeforeTheImport) {
    const struct {
        const char* name;
        bool firstImportBefore;
        QStringList appendOptions;
    } cases[] = {
        {"first import into an empty database", false, {}},
        {"append into complete statements", true, {}},
        {"append after UnReconcile ALL", true, {"--unreconcile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDataFolder(c.name);
        if (c.firstImportBefore) importSample();
        const std::vector<std::string> before = liveRows(dataFile());
        int importno = 0;
        if (c.firstImportBefore) {
            const Outcome r = appendApril(c.appendOptions);
            ASSERT_EQ(r.exit, 0) << r.err.toStdString();
            importno = r.json()["import"].toInt();
        } else {
            importno = importSample();
        }
        ASSERT_GT(importno, 0);
        ASSERT_NE(liveRows(dataFile()), before);

        const Outcome undo = bs419({"undo-import", QString::number(importno), "--yes", "--json"});
        ASSERT_EQ(undo.exit, 0) << undo.err.toStdString();
        EXPECT_EQ(undo.json()["outcome"].toString(), "undone");
        EXPECT_TRUE(QFileInfo::exists(undo.json()["safety_copy"].toString()));
        EXPECT_EQ(liveRows(dataFile()), before);

        const Outcome list = bs419({"imports", "--json"});
        const QJsonObject newest = list.json()["imports"].toArray().first().toObject();
        EXPECT_EQ(newest["import"].toInt(), importno);
        EXPECT_EQ(newest["state"].toString(), "undone");
        EXPECT_EQ(newest["mode"].toString(), c.firstImportBefore ? "append" : "normal");
        EXPECT_EQ(newest["unreconciled"].toBool(), !c.appendOptions.isEmpty());
    }
}

// The append's undo: the closed March statement comes back open with its old balance.
TEST_F(UndoImportTest, TheStatementAnAppendClosedComesBackOpen) {
    importSample();
    const char* march =
        "SELECT complete || ' ' || COALESCE(statdt, '') || ' ' || openingbal FROM bankstat "
        "WHERE statno = 3 AND deleted = 0";
    const std::string open = value(march);
    EXPECT_EQ(open, "0 2023-03-31 488193");
    const Outcome r = appendApril();
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(value(march), "1 2023-04-30 488193");
    ASSERT_EQ(bs419({"undo-import", "2", "--yes"}).exit, 0);
    EXPECT_EQ(value(march), open);
    EXPECT_EQ(value("SELECT laststatno FROM banks WHERE bank_desc = 'Current Account'"), "3");
}

// Refusals change nothing and write no safety copy; each names why.
TEST_F(UndoImportTest, RefusalsSayWhyAndChangeNothing) {
    importSample();
    const struct {
        const char* name;
        const char* sqlBehindTheBack;  // run before the undo, on a fresh copy of the books
        QStringList arguments;
        QString expected;
    } cases[] = {
        {"not the System Administrator",
         "",
         {"undo-import", "1", "--yes", "--user", "2"},
         "Access denied\n    \n    Log in as System Administrator to use this program"},
        {"an unknown import", "", {"undo-import", "9", "--yes"}, "There is no import 9"},
        {"an edited transaction",
         "UPDATE trans SET paidto = 'Someone else' WHERE transno = 3",
         {"undo-import", "1", "--yes"},
         "Import 1 cannot be undone: transaction 3 (2023-01-13, Someone else) has been changed since the "
         "import"},
        {"a deleted transaction",
         "UPDATE trans SET deleted = 1 WHERE transno = 5",
         {"undo-import", "1", "--yes"},
         "Import 1 cannot be undone: transaction 5"},
        {"a reconciled statement",
         "UPDATE bankstat SET complete = 1 WHERE statno = 3",
         {"undo-import", "1", "--yes"},
         "Import 1 cannot be undone: statement 3 of account number 1 has been changed since the import"},
        {"not confirmed", "", {"undo-import", "1"}, "Undo has been cancelled"},
    };
    const QString pristine = dir.filePath("pristine.db");
    ASSERT_EQ(rawExec(dataFile(), ("VACUUM INTO '" + pristine.toStdString() + "'").c_str()), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataFile() + "-wal");
        QFile::remove(dataFile() + "-shm");
        QFile::remove(dataFile());
        ASSERT_TRUE(QFile::copy(pristine, dataFile()));
        if (*c.sqlBehindTheBack) ASSERT_EQ(rawExec(dataFile(), c.sqlBehindTheBack), "");
        const std::vector<std::string> before = dumpOf(dataFile());
        const Outcome r = bs419(c.arguments);
        EXPECT_EQ(r.exit, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        EXPECT_EQ(dumpOf(dataFile()), before);
        EXPECT_TRUE(safetyCopies().isEmpty());
    }
}

// Another import into the account after it must be undone first; once it is, the first can go.
// A second undo of the same import is refused.
TEST_F(UndoImportTest, TheNewestImportOfAnAccountGoesFirstAndOnlyOnce) {
    importSample();
    ASSERT_EQ(appendApril().exit, 0);
    const std::vector<std::string> before = dumpOf(dataFile());
    const Outcome refused = bs419({"undo-import", "1", "--yes"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_TRUE(
        refused.err.contains("Import 1 cannot be undone: import 2 into Current Account, made after it, is "
                             "still posted\n    \n    Undo import 2 first"))
        << refused.err.toStdString();
    EXPECT_EQ(dumpOf(dataFile()), before);

    ASSERT_EQ(bs419({"undo-import", "2", "--yes"}).exit, 0);
    ASSERT_EQ(bs419({"undo-import", "1", "--yes"}).exit, 0);
    const Outcome again = bs419({"undo-import", "1", "--yes", "--json"});
    EXPECT_EQ(again.exit, 1);
    EXPECT_EQ(again.json()["outcome"].toString(), "refused");
    EXPECT_TRUE(again.err.contains("Import 1 was undone on ")) << again.err.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM trans WHERE deleted = 0"), "0");
}

// A row of import 1 changed before import 2 was posted is still changed once import 2 is
// undone; an update that writes a row's own values back is no change.
TEST_F(UndoImportTest, AChangeBeforeALaterImportOutlivesItsUndo) {
    importSample();
    ASSERT_EQ(rawExec(dataFile(), "UPDATE trans SET paidto = paidto, amount = amount WHERE transno = 3"), "");
    ASSERT_EQ(rawExec(dataFile(), "UPDATE trans SET paidto = 'Someone else' WHERE transno = 4"), "");
    ASSERT_EQ(appendApril().exit, 0);
    ASSERT_EQ(bs419({"undo-import", "2", "--yes"}).exit, 0);
    const std::vector<std::string> before = dumpOf(dataFile());
    const Outcome r = bs419({"undo-import", "1", "--yes"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains("Import 1 cannot be undone: transaction 4 (")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Someone else) has been changed since the import")) << r.err.toStdString();
    EXPECT_EQ(dumpOf(dataFile()), before);
}

// An import into another account made after N stays; so do the account and the category N
// created that it uses.
TEST_F(UndoImportTest, AnImportIntoAnotherAccountStaysAndKeepsItsAccount) {
    importSample();
    const QString savings = qif("savings.qif",
                                "!Type:Bank\nD15/04/2023\nT-1.00\nPShop\nCX\n^\n"
                                "D16/04/2023\nT-2.50\nPShop\n^\n");
    const Outcome other = bs419(
        {"import", savings, "--account", "Savings Account", "--date-format", "dd/mm/yy", "--yes", "--json"});
    ASSERT_EQ(other.exit, 0) << other.err.toStdString();
    const Outcome undo = bs419({"undo-import", "1", "--yes", "--json"});
    ASSERT_EQ(undo.exit, 0) << undo.err.toStdString();
    EXPECT_EQ(undo.json()["kept"].toArray(), (QJsonArray{"category UNCODED", "account Savings Account"}))
        << QJsonDocument(undo.json()["kept"].toArray()).toJson().toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM trans WHERE deleted = 0"), "2");
    EXPECT_EQ(value("SELECT group_concat(bank_desc) FROM banks WHERE deleted = 0"), "Savings Account");
    const Outcome list = bs419({"imports", "--account", "savings account", "--json"});
    ASSERT_EQ(list.json()["imports"].toArray().size(), 1);
    EXPECT_EQ(list.json()["imports"].toArray()[0].toObject()["state"].toString(), "posted");
}

// The second import of a file names the first, in a message and the message log, and blocks
// nothing; once the first is undone it is not named any more.
TEST_F(UndoImportTest, TheSameFileTwiceIsPointedOutUntilItsImportIsUndone) {
    importSample();
    const Outcome second = bs419({"import", Sample, "--yes", "--dry-run", "--json"});
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QString text =
        QStringLiteral("This file was imported on %1 as import 1 into Current Account.").arg(date);
    EXPECT_TRUE(second.err.contains("Information: " + text)) << second.err.toStdString();
    const QJsonArray previous = second.json()["previous_imports"].toArray();
    ASSERT_EQ(previous.size(), 1);
    EXPECT_EQ(previous[0].toObject()["import"].toInt(), 1);
    EXPECT_EQ(previous[0].toObject()["size"].toInteger(), QFileInfo(Sample).size());
    bool logged = false;
    for (const QJsonValue& row : second.json()["message_log"].toArray())
        logged = logged || row.toObject()["text"].toString() == text;
    EXPECT_TRUE(logged) << QJsonDocument(second.json()["message_log"].toArray()).toJson().toStdString();

    ASSERT_EQ(bs419({"undo-import", "1", "--yes"}).exit, 0);
    const Outcome third = bs419({"import", Sample, "--yes", "--json"});
    EXPECT_EQ(third.exit, 0) << third.err.toStdString();
    EXPECT_FALSE(third.err.contains("This file was imported")) << third.err.toStdString();
    EXPECT_TRUE(third.json()["previous_imports"].toArray().isEmpty());
    EXPECT_EQ(third.json()["import"].toInt(), 2);
}

// The history's file hash is the one sha256sum prints; a dry run writes no history.
TEST_F(UndoImportTest, TheHistoryRecordsTheFilesHashAndADryRunNone) {
    ASSERT_EQ(bs419({"import", Sample, "--yes", "--dry-run"}).exit, 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM imports"), "0");
    importSample();
    QFile f(Sample);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sha = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(value("SELECT sha256 FROM imports"), sha.toStdString());
    const Outcome text = bs419({"imports"});
    EXPECT_TRUE(
        text.out.contains("quicken_sample.qif  Current Account  normal            12           3  posted"))
        << text.out.toStdString();
}

}  // namespace
