#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "data/database.h"
#include "qif_generator.h"
#include "support/kill_runs.h"

// The real program imports a generated file and is killed with SIGKILL at seeded moments over
// the whole run, the posting included. Whatever the moment, the database it leaves must be
// sound and hold each Import button's rows and the posting entirely or not at all: no trans,
// expelts or tags row without all the others, no statement of a posting that did not commit.
//
// Ten thousand transactions: the posting then outgrows SQLite's page cache, so that a kill
// during it also meets pages of the open transaction already written to the log.
//
//   posting_kill_test [--kills N] [--transactions N] [--seed S]     (scripts/soak runs it long)

namespace {

KillOptions options{6, 10000, 1};

// What a killed run left behind, read with SQLite alone.
struct DatabaseState {
    bool exists = false;
    QString integrity;  // "ok" for a sound file
    bool hasSchema = false;
    std::map<QString, qint64> counts;  // rows of each table below
    QString banks;                     // every row of banks and bankstat, as text
    QString bankstat;

    bool sameAccounts(const DatabaseState& o) const { return banks == o.banks && bankstat == o.bankstat; }
};

// Each of these is written by one database transaction: an Import button's or the posting's.
const char* const AllOrNothingTables[] = {"catcodes", "tagcodes", "banks", "trans", "expelts", "tags"};

// Opened for writing, as the next run of the program would open it: a log left by a killed
// writer is recovered then, and the check sees what that run would see.
DatabaseState readState(const QString& folder) {
    DatabaseState s;
    const QString path = QDir(folder).filePath(Database::FileName);
    s.exists = QFile::exists(path);
    if (!s.exists) return s;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        s.integrity = "cannot open: " + QString(sqlite3_errmsg(raw));
        return s;
    }
    s.integrity = rowsAsText(db.get(), "PRAGMA integrity_check").trimmed().remove(QLatin1Char('|'));
    s.hasSchema =
        rowsAsText(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'trans'").startsWith('1');
    if (!s.hasSchema) return s;
    for (const char* table : AllOrNothingTables)
        s.counts[table] =
            rowsAsText(db.get(), QByteArray("SELECT count(*) FROM ") + table).remove('|').toLongLong();
    s.banks = rowsAsText(db.get(), "SELECT * FROM banks ORDER BY recno");
    s.bankstat = rowsAsText(db.get(), "SELECT * FROM bankstat ORDER BY recno");
    return s;
}

// The seeded draw, written out so that a seed gives the same moments with every compiler.
// The line the console shows just before the posting starts.
const QByteArray PostingQuestion = "Verification Required:";

struct RunOutcome {
    bool killed = false;
    int exitCode = -1;
    bool reachedPosting = false;  // the posting question had been shown
    qint64 questionMs = -1;       // when it was shown, from the start
    qint64 elapsedMs = 0;
};

class ImportProcess {
public:
    ImportProcess(const QString& file, const QString& home, bool yes) {
        QStringList arguments{"import", file, "--statements", "monthly", "--home", home};
        if (yes) arguments << "--yes";
        p_.setProgram(QStringLiteral(BS419_BINARY));
        p_.setArguments(arguments);
        p_.setStandardInputFile(QProcess::nullDevice());
        p_.setStandardOutputFile(QProcess::nullDevice());
        p_.setReadChannel(QProcess::StandardError);
        clock_.start();
        p_.start();
        p_.waitForStarted();
    }

    // Reads standard error until the posting question shows or the program ends.
    void untilPostingQuestion() {
        while (!result_.reachedPosting && waitForOutput(-1)) {
        }
    }
    // Reads standard error for `ms`, or until the program ends.
    void forMs(qint64 ms) {
        const qint64 until = clock_.elapsed() + ms;
        for (qint64 left = ms; left > 0 && waitForOutput(left); left = until - clock_.elapsed()) {
        }
    }
    RunOutcome kill() {
        if (p_.state() != QProcess::NotRunning) p_.kill();
        return finish();
    }
    RunOutcome finish() {
        p_.waitForFinished(120000);
        readErr();
        result_.killed = p_.exitStatus() == QProcess::CrashExit;
        result_.exitCode = result_.killed ? -1 : p_.exitCode();
        result_.elapsedMs = clock_.elapsed();
        return result_;
    }
    QString err() const { return QString::fromUtf8(err_); }

private:
    // False once the program has ended.
    bool waitForOutput(qint64 ms) {
        if (p_.state() == QProcess::NotRunning) return false;
        p_.waitForReadyRead(static_cast<int>(ms));
        readErr();
        return p_.state() != QProcess::NotRunning;
    }
    void readErr() {
        err_ += p_.readAllStandardError();
        if (!result_.reachedPosting && err_.contains(PostingQuestion)) {
            result_.reachedPosting = true;
            result_.questionMs = clock_.elapsed();
        }
    }

    QProcess p_;
    QElapsedTimer clock_;
    QByteArray err_;
    RunOutcome result_;
};

struct PostingKillTest : ::testing::Test {
    QTemporaryDir dir;
    QString file;

    void SetUp() override {
        GeneratorOptions generator;
        generator.transactions = options.transactions;
        generator.seed = options.seed;
        const WriteResult written = writeQuickenFile(generator, dir.filePath("file.qif"));
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        file = dir.filePath("file.qif");
    }
    QString freshHome(const QString& name) const {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }
};

}  // namespace

TEST_F(PostingKillTest, AKilledImportLeavesEachStepWhollyWrittenOrNotAtAll) {
    // The two states a run passes through last: everything but the posting (the posting
    // question answered No), and everything.
    ImportProcess unposted(file, freshHome("unposted"), false);
    ASSERT_EQ(unposted.finish().exitCode, 1) << unposted.err().toStdString();
    const DatabaseState before = readState(dir.filePath("unposted"));
    ImportProcess whole(file, freshHome("posted"), true);
    whole.untilPostingQuestion();
    const RunOutcome reference = whole.finish();
    ASSERT_EQ(reference.exitCode, 0) << whole.err().toStdString();
    ASSERT_TRUE(reference.reachedPosting);
    const DatabaseState after = readState(dir.filePath("posted"));
    ASSERT_EQ(before.counts.at("trans"), 0);
    ASSERT_GT(after.counts.at("trans"), 0);
    ASSERT_GT(after.counts.at("tags"), 0);
    ASSERT_NE(after.bankstat, before.bankstat);

    Draw draw(options.seed);
    std::map<QString, int> outcomes;
    int killedInPosting = 0;
    for (int k = 0; k < options.kills; ++k) {
        // Spread evenly over the reference run, each moment drawn within its own stretch. A
        // moment after the posting question is taken from the question in this run, so that
        // a slower machine still meets the posting.
        const qint64 at = static_cast<qint64>((k + draw.unit()) / options.kills * reference.elapsedMs);
        SCOPED_TRACE(testing::Message()
                     << "kill " << k << " at " << at << " ms (seed " << options.seed << ")");
        const QString home = freshHome(QStringLiteral("kill-%1").arg(k));
        ImportProcess run(file, home, true);
        if (at < reference.questionMs) {
            run.forMs(at);
        } else {
            run.untilPostingQuestion();
            run.forMs(at - reference.questionMs);
        }
        const RunOutcome r = run.kill();
        if (!r.killed) {
            EXPECT_EQ(r.exitCode, 0) << run.err().toStdString();
        }
        if (r.killed && r.reachedPosting) ++killedInPosting;

        const DatabaseState s = readState(home);
        if (s.exists) {
            ASSERT_EQ(s.integrity, "ok");
        }
        QString outcome;
        if (!s.hasSchema) {
            outcome = "no tables yet";
        } else {
            for (const char* table : AllOrNothingTables) {
                const qint64 n = s.counts.at(table);
                EXPECT_TRUE(n == 0 || n == after.counts.at(table))
                    << table << " holds " << n << " rows, neither none nor " << after.counts.at(table);
            }
            const qint64 trans = s.counts.at("trans");
            for (const char* table : {"expelts", "tags"})
                EXPECT_EQ(s.counts.at(table), trans == 0 ? 0 : after.counts.at(table)) << table;
            if (trans > 0) {
                EXPECT_TRUE(s.sameAccounts(after))
                    << "the accounts and statements are not those of the posting";
                outcome = "posted";
            } else if (s.counts.at("banks") > 0) {
                EXPECT_TRUE(s.sameAccounts(before))
                    << "the accounts and statements changed without a posting";
                outcome = r.reachedPosting ? "posting rolled back" : "accounts imported";
            } else {
                EXPECT_TRUE(s.bankstat.isEmpty());
                outcome = s.counts.at("tagcodes") > 0   ? "classes imported"
                          : s.counts.at("catcodes") > 0 ? "categories imported"
                                                        : "nothing imported";
            }
        }
        ++outcomes[outcome];
        QDir(home).removeRecursively();
    }

    QString summary;
    for (const auto& [outcome, n] : outcomes) summary += QStringLiteral(", %1 %2").arg(n).arg(outcome);
    std::printf(
        "%d kills (seed %llu, %d transactions, whole run %lld ms, posting from %lld ms); %d during "
        "the posting%s\n",
        options.kills, static_cast<unsigned long long>(options.seed), options.transactions,
        static_cast<long long>(reference.elapsedMs), static_cast<long long>(reference.questionMs),
        killedInPosting, qUtf8Printable(summary));
}

int main(int argc, char** argv) { return runKillTests(argc, argv, options); }
