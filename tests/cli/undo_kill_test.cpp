#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "data/database.h"
#include "qif_generator.h"
#include "support/kill_runs.h"

// The real program undoes an import of a generated file and is killed with SIGKILL at seeded
// moments over the whole run. Whatever the moment, the books it leaves must be sound and be
// either those of before the undo or those of after it, never a mix.
//
//   undo_kill_test [--kills N] [--transactions N] [--seed S]

namespace {

KillOptions options{6, 10000, 1};

// The books as a killed run left them: their soundness, and what the undo writes, as text.
struct BooksState {
    QString integrity;
    QString books;  // live rows per table, the accounts and statements whole, the history's state

    bool operator==(const BooksState& o) const { return books == o.books; }
};

// Opened for writing, as the next run would open it: a log left by a killed writer is
// recovered then.
BooksState readState(const QString& folder) {
    BooksState s;
    sqlite3* raw = nullptr;
    const QString path = QDir(folder).filePath(Database::FileName);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        s.integrity = "cannot open: " + QString(sqlite3_errmsg(raw));
        return s;
    }
    s.integrity = rowsAsText(db.get(), "PRAGMA integrity_check").trimmed().remove(QLatin1Char('|'));
    for (const char* table : {"catcodes", "catstru", "tagcodes", "trans", "expelts", "tags"})
        s.books += table +
                   rowsAsText(db.get(), (QByteArray("SELECT count(*) FROM ") + table + " WHERE deleted = 0"));
    s.books += rowsAsText(db.get(), "SELECT * FROM banks ORDER BY recno");
    s.books += rowsAsText(db.get(), "SELECT * FROM bankstat ORDER BY recno");
    s.books += rowsAsText(db.get(), "SELECT importno, undone FROM imports ORDER BY importno");
    return s;
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

int runToEnd(const QStringList& arguments) {
    QProcess p;
    p.setProgram(QStringLiteral(BS419_BINARY));
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

struct UndoKillTest : ::testing::Test {
    QTemporaryDir dir;
    QString imported;

    void SetUp() override {
        GeneratorOptions generator;
        generator.transactions = options.transactions;
        generator.seed = options.seed;
        const QString file = dir.filePath("file.qif");
        const WriteResult written = writeQuickenFile(generator, file);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        imported = dir.filePath("imported");
        QDir().mkpath(imported);
        ASSERT_EQ(runToEnd({"import", file, "--yes", "--statements", "monthly", "--home", imported}), 0);
    }
};

}  // namespace

TEST_F(UndoKillTest, AKilledUndoLeavesTheBooksBeforeOrAfterIt) {
    const BooksState before = readState(imported);
    const QString whole = dir.filePath("whole");
    copyFolder(imported, whole);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runToEnd({"undo-import", "1", "--yes", "--home", whole}), 0);
    const qint64 wholeMs = clock.elapsed();
    const BooksState after = readState(whole);
    ASSERT_EQ(before.integrity, "ok");
    ASSERT_FALSE(after == before);

    Draw draw(options.seed);
    std::map<QString, int> outcomes;
    for (int k = 0; k < options.kills; ++k) {
        const qint64 at = static_cast<qint64>((k + draw.unit()) / options.kills * wholeMs);
        SCOPED_TRACE(testing::Message()
                     << "kill " << k << " at " << at << " ms (seed " << options.seed << ")");
        const QString home = dir.filePath(QStringLiteral("kill-%1").arg(k));
        copyFolder(imported, home);
        QProcess p;
        p.setProgram(QStringLiteral(BS419_BINARY));
        p.setArguments({"undo-import", "1", "--yes", "--home", home});
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start();
        p.waitForStarted();
        QThread::msleep(static_cast<unsigned long>(at));
        const bool running = p.state() != QProcess::NotRunning;
        if (running) p.kill();
        p.waitForFinished(120000);

        const BooksState s = readState(home);
        ASSERT_EQ(s.integrity, "ok");
        EXPECT_TRUE(s == before || s == after) << "the books are neither those before the undo nor after it";
        ++outcomes[!running ? "finished" : s == after ? "undone" : "as before"];
        QDir(home).removeRecursively();
    }
    QString summary;
    for (const auto& [outcome, n] : outcomes) summary += QStringLiteral(", %1 %2").arg(n).arg(outcome);
    std::printf("%d kills (seed %llu, %d transactions, whole undo %lld ms)%s\n", options.kills,
                static_cast<unsigned long long>(options.seed), options.transactions,
                static_cast<long long>(wholeMs), qUtf8Printable(summary));
}

int main(int argc, char** argv) { return runKillTests(argc, argv, options); }
