#include <gtest/gtest.h>
#include <signal.h>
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
#include "data/schema.h"
#include "qif_generator.h"
#include "support/kill_runs.h"

// The real program clears all data of books that hold a generated file and is killed with
// SIGKILL: as soon as its safety copy appears under its temporary name (during the copy), as
// soon as the copy has its final name (during the emptying), and at seeded moments over the
// whole run. Whatever the moment, the books are untouched or fully emptied, every file under a
// safety copy's name is a complete copy of the books as they were, books that were emptied
// have one, and the next ZAP removes what a killed one left under the temporary name.
//
//   zap_kill_test [--kills N] [--transactions N] [--seed S]

namespace {

KillOptions options{4, 10000, 1};  // at seeded moments, besides the two at the copy and at the emptying

using Counts = std::map<QString, qint64>;

QString firstValue(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    QString value = QStringLiteral("error: ");
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return value + QString::fromUtf8(sqlite3_errmsg(db));
    value = sqlite3_step(stmt) == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
                : value + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return value;
}

struct FileState {
    QString integrity;  // "ok" for a sound file
    Counts counts;      // rows of each table a ZAP empties
};

// Opened for writing, as the next run of the program would open it: a log left by a killed
// writer is recovered then.
FileState readFile(const QString& path) {
    FileState s;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        s.integrity = "cannot open: " + QString(sqlite3_errmsg(raw));
        return s;
    }
    s.integrity = firstValue(db.get(), "PRAGMA integrity_check");
    for (const QString& table : Schema::zapEmptyOrder())
        s.counts[table] = firstValue(db.get(), "SELECT count(*) FROM " + table.toUtf8()).toLongLong();
    return s;
}

Counts emptied(const Counts& full) {
    Counts none;
    for (const auto& [table, rows] : full) none[table] = 0;
    return none;
}

// The seeded draw, written out so that a seed gives the same moments with every compiler.
const QString CopyPattern = QStringLiteral("tallivar-before-zap-*.db");
const QString IncompletePattern = QStringLiteral("tallivar-before-zap-*.db.incomplete*");

QStringList named(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

// When to kill a run: when a file of the pattern appears, or after a time.
struct Moment {
    QString pattern;  // empty: at `ms`
    qint64 ms = 0;
};

struct RunOutcome {
    bool killed = false;
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString err;
};

RunOutcome zap(const QString& home, const std::optional<Moment>& killAt) {
    QProcess p;
    p.setProgram(QStringLiteral(BS419_BINARY));
    p.setArguments({"zap", "--yes", "--home", home});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start();
    p.waitForStarted();
    if (killAt) {
        // Polled without sleeping: the copy of a few megabytes lasts a few milliseconds.
        while (p.state() != QProcess::NotRunning) {
            const bool now = killAt->pattern.isEmpty() ? clock.elapsed() >= killAt->ms
                                                       : !named(home, killAt->pattern).isEmpty();
            if (now) {
                ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
                break;
            }
            if (killAt->pattern.isEmpty()) QThread::usleep(200);
            p.waitForFinished(0);
        }
    }
    p.waitForFinished(120000);
    RunOutcome r;
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = r.killed ? -1 : p.exitCode();
    r.elapsedMs = clock.elapsed();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct ZapKillTest : ::testing::Test {
    QTemporaryDir dir;
    QString books;  // the imported books every run starts from
    Counts full;

    void SetUp() override {
        GeneratorOptions generator;
        generator.transactions = options.transactions;
        generator.seed = options.seed;
        const QString file = dir.filePath("file.qif");
        const WriteResult written = writeQuickenFile(generator, file);
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        QDir(dir.path()).mkpath("template");
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QStringLiteral(BS419_BINARY),
                {"import", file, "--statements", "monthly", "--yes", "--home", dir.filePath("template")});
        p.waitForFinished(120000);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        books = QDir(dir.filePath("template")).filePath(Database::FileName);
        const FileState s = readFile(books);
        ASSERT_EQ(s.integrity, "ok");
        full = s.counts;
        ASSERT_GT(full.at("trans"), 0);
    }
    QString freshHome(const QString& name) const {
        const QString home = dir.filePath(name);
        QDir(dir.path()).mkpath(name);
        for (const char* file : {"tallivar.db", "host.ini"})
            QFile::copy(QDir(dir.filePath("template")).filePath(file), QDir(home).filePath(file));
        return home;
    }
};

}  // namespace

TEST_F(ZapKillTest, AKilledZapLeavesTheBooksWholeOrEmptiedWithACompleteCopy) {
    const RunOutcome reference = zap(freshHome("reference"), std::nullopt);
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("reference/tallivar.db")).counts, emptied(full));

    std::vector<Moment> moments = {{IncompletePattern, 0}, {CopyPattern, 0}};
    Draw draw(options.seed);
    for (int k = 0; k < options.kills; ++k)
        moments.push_back({{}, static_cast<qint64>((k + draw.unit()) / options.kills * reference.elapsedMs)});

    std::map<QString, int> outcomes;
    for (size_t k = 0; k < moments.size(); ++k) {
        const Moment& m = moments[k];
        SCOPED_TRACE(
            testing::Message()
            << "kill " << k << " at "
            << (m.pattern.isEmpty() ? QString::number(m.ms) + " ms" : "the first " + m.pattern).toStdString()
            << " (seed " << options.seed << ")");
        const QString home = freshHome(QStringLiteral("kill-%1").arg(k));
        const RunOutcome r = zap(home, m);
        if (!r.killed) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        }

        const FileState state = readFile(QDir(home).filePath(Database::FileName));
        ASSERT_EQ(state.integrity, "ok");
        const bool untouched = state.counts == full;
        EXPECT_TRUE(untouched || state.counts == emptied(full))
            << "the books are neither as they were nor emptied";
        const QStringList copies = named(home, CopyPattern);
        for (const QString& copy : copies) {
            SCOPED_TRACE(copy.toStdString());
            const FileState c = readFile(QDir(home).filePath(copy));
            EXPECT_EQ(c.integrity, "ok");
            EXPECT_EQ(c.counts, full) << "a safety copy that does not hold the books as they were";
        }
        if (!untouched) {
            EXPECT_EQ(copies.size(), 1) << "emptied books without their safety copy";
        }
        const bool incomplete = !named(home, IncompletePattern).isEmpty();
        ++outcomes[!r.killed           ? "zapped"
                   : !untouched        ? "killed after the emptying"
                   : !copies.isEmpty() ? "killed during the emptying"
                   : incomplete        ? "killed during the copy"
                                       : "killed before the copy"];

        // The next ZAP of books still whole clears them and what the killed one left.
        if (untouched && copies.isEmpty()) {
            const RunOutcome next = zap(home, std::nullopt);
            EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
            EXPECT_EQ(named(home, IncompletePattern), QStringList());
            EXPECT_EQ(named(home, CopyPattern).size(), 1);
        }
        QDir(home).removeRecursively();
    }

    QString summary;
    for (const auto& [outcome, n] : outcomes) summary += QStringLiteral(", %1 %2").arg(n).arg(outcome);
    std::printf("%zu kills (seed %llu, %d transactions, whole ZAP %lld ms)%s\n", moments.size(),
                static_cast<unsigned long long>(options.seed), options.transactions,
                static_cast<long long>(reference.elapsedMs), qUtf8Printable(summary));
}

int main(int argc, char** argv) { return runKillTests(argc, argv, options); }
