// ZAP called on a run built from a fixture, without a screen: what it empties and keeps, its
// safety copy, and what refuses it with nothing emptied.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/record_locks.h"
#include "data/schema.h"
#include "data/tallivar_error.h"
#include "import/steps/zap_all.h"
#include "support/opened_run.h"
#include "support/recording_dialogs.h"
#include "support/table_snapshot.h"
#include "support/temp_home.h"

namespace {

const QStringList Kept = {"seqnumbs", "syspaths"};

QStringList zapTables() {
    QStringList out;
    for (const QString& t : Schema::zapOpenOrder()) out << t;
    return out;
}

std::string shown(const Message& m) {
    const char* icon = m.icon == Icon::Information ? "i" : m.icon == Icon::Question ? "?" : "!";
    return (m.title + QStringLiteral(" [") + icon + QStringLiteral("] ") + m.text).toStdString();
}

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TallivarError& e) {
        return e.number();
    }
    return 0;
}

QString userName() {
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(geteuid());
}

// A process that holds one table of the folder until it is let go.
class OtherHolder {
public:
    OtherHolder(const QString& folder, const QString& table) {
        int held[2], release[2];
        if (pipe(held) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(held[0]);
            close(release[1]);
            TableHolds holds(folder);
            holds.hold(table, HoldMode::Shared);
            char c = 1;
            if (write(held[1], &c, 1) != 1) _exit(1);
            while (read(release[0], &c, 1) > 0) {
            }  // until the parent lets go
            _exit(0);
        }
        close(held[1]);
        close(release[0]);
        releaseFd_ = release[1];
        char c = 0;
        if (read(held[0], &c, 1) != 1) throw std::runtime_error("the holder did not start");
        close(held[0]);
    }
    ~OtherHolder() {
        close(releaseFd_);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    int releaseFd_ = -1;
};

struct ZapAllTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportRun> run = openRun(home.host, dialogs);
    std::vector<Message> lastMessages;  // what the last ZAP said

    void SetUp() override {
        // Two rows in every table, one of them marked deleted, and rows in tables ZAP keeps.
        for (const QString& t : zapTables() + Kept) {
            db().exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t).toUtf8());
            db().exec(QStringLiteral("INSERT INTO %1 (deleted) VALUES (1)").arg(t).toUtf8());
        }
    }
    Database& db() { return run->database(); }
    TableSnapshot everything() { return tableSnapshot(db(), zapTables() + Kept); }
    // ZAP confirmed by the person.
    ZapResult zap() {
        const ZapOutcome outcome = zapAll(*run, [](const Message&) { return true; });
        lastMessages = outcome.messages;
        return outcome.zap;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : lastMessages) out.push_back(shown(m));
        return out;
    }
    // A second holder of the folder's tables, as another running copy would be.
    int refusalOf(const QString& table, HoldMode mode) {
        TableHolds other(db().folder());
        return errorNumberOf([&] { other.hold(table, mode); });
    }
    // The run's holds are as the program starts with them.
    void expectTheRunsOwnHolds() {
        EXPECT_EQ(refusalOf("catcodes", HoldMode::Shared), ErrorNumber::FileInUse);
        EXPECT_EQ(refusalOf("trans", HoldMode::Shared), 0);
        EXPECT_EQ(refusalOf("trans", HoldMode::Exclusive), ErrorNumber::FileInUse);
        EXPECT_EQ(refusalOf("accgrps", HoldMode::Exclusive), 0);
    }
    QStringList safetyCopies() const {
        return QDir(home.host.dataFolder())
            .entryList({QStringLiteral("tallivar-before-zap-*")}, QDir::Files | QDir::Dirs);
    }
};

}  // namespace

TEST_F(ZapAllTest, ZapEmptiesTheListedTablesKeepsACopyAndStartsTheRunAgain) {
    const TableSnapshot before = everything();

    const ZapResult result = zap();

    ASSERT_TRUE(result.zapped);
    const QString copyName = QFileInfo(result.safetyCopy).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tallivar-before-zap-\\d{8}-\\d{6}\\.db$"))
                    .match(copyName)
                    .hasMatch())
        << copyName.toStdString();
    EXPECT_EQ(QFileInfo(result.safetyCopy).absolutePath(), QFileInfo(db().filePath()).absolutePath());

    ASSERT_EQ(result.emptied.size(), 31u);  // the books' twenty-eight and the import history
    for (size_t i = 0; i < result.emptied.size(); ++i) {
        EXPECT_EQ(result.emptied[i].table, Schema::zapEmptyOrder()[i]);
        EXPECT_EQ(result.emptied[i].rows, 2);
    }
    for (const QString& t : zapTables()) EXPECT_EQ(db().rawCount(t), 0) << t.toStdString();
    const TableSnapshot after = everything();
    for (const QString& t : Kept)
        EXPECT_EQ(after.at(t.toStdString()), before.at(t.toStdString())) << t.toStdString();

    // The copy is a database of its own with every row as it was.
    QTemporaryDir restored;
    ASSERT_TRUE(QFile::copy(result.safetyCopy, QDir(restored.path()).filePath("tallivar.db")));
    const std::unique_ptr<Database> copy = Database::open(restored.path());
    EXPECT_EQ(tableSnapshot(*copy, zapTables() + Kept), before);

    // The run starts again, over staging built from the empty tables; its tables held shared.
    EXPECT_EQ(run->run().fname, RunValues::initchar);
    EXPECT_TRUE(run->workspace().qifBANKS.empty());
    EXPECT_TRUE(run->workspace().staged.empty());
    EXPECT_EQ(refusalOf("catcodes", HoldMode::Shared), 0);
    EXPECT_EQ(refusalOf("catcodes", HoldMode::Exclusive), ErrorNumber::FileInUse);
    EXPECT_EQ(refusalOf("accgrps", HoldMode::Exclusive), 0);
}

TEST_F(ZapAllTest, RefusedOrCancelledNothingIsEmptied) {
    const TableSnapshot before = everything();
    home.host.dbUsercd = 2;
    EXPECT_FALSE(zapAll(*run, [](const Message&) { return true; }).zap.zapped);
    home.host.dbUsercd = 1;
    EXPECT_FALSE(zapAll(*run, [](const Message&) { return false; }).zap.zapped);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(safetyCopies().isEmpty());
    expectTheRunsOwnHolds();
}

TEST_F(ZapAllTest, ATableHeldElsewhereRefusesTheZapWithNothingEmptied) {
    const TableSnapshot before = everything();
    struct Case {
        const char* table;
        bool inAnotherProcess;
    };
    // PLtrans the run does not hold; trans it holds shared, and must still hold afterwards.
    for (const Case& c : {Case{"PLtrans", true}, Case{"trans", true}, Case{"wsecuser", false}}) {
        SCOPED_TRACE(c.table);
        QString holder;
        {
            std::unique_ptr<OtherHolder> process;
            std::unique_ptr<TableHolds> sameProcess;
            if (c.inAnotherProcess) {
                process = std::make_unique<OtherHolder>(db().folder(), c.table);
                holder = QStringLiteral("process %1 (engine_tests) of user %2 on machine %3")
                             .arg(process->pid())
                             .arg(userName(), QSysInfo::machineHostName());
            } else {
                sameProcess = std::make_unique<TableHolds>(db().folder());
                sameProcess->hold(c.table, HoldMode::Shared);
                holder = QStringLiteral("process %1 (engine_tests) of user %2 on machine %3")
                             .arg(getpid())
                             .arg(userName(), QSysInfo::machineHostName());
            }
            EXPECT_FALSE(zap().zapped);
        }
        EXPECT_EQ(messages(), (std::vector<std::string>{
                                  shown({QStringLiteral("Warning"),
                                         QStringLiteral("ZAP cannot go ahead: the table %1 is in use by %2"
                                                        "\n\nNothing has been deleted")
                                             .arg(c.table, holder),
                                         Icon::Question})}));
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(safetyCopies().isEmpty());
        expectTheRunsOwnHolds();
    }
}

TEST_F(ZapAllTest, ARecordLockedElsewhereRefusesTheZapNamingTheRecordUntilItIsUnlocked) {
    const TableSnapshot before = everything();
    RecordLocks other(db().folder());
    ASSERT_TRUE(other.lock("trans", 2));
    EXPECT_FALSE(zap().zapped);
    EXPECT_EQ(messages(), (std::vector<std::string>{shown(
                              {QStringLiteral("Warning"),
                               QStringLiteral("ZAP cannot go ahead: record 2 of the table trans is locked by "
                                              "%1\n\nNothing has been deleted")
                                   .arg(LockHolder::self().describe()),
                               Icon::Question})}));
    EXPECT_EQ(everything(), before);
    expectTheRunsOwnHolds();
    other.unlockAll();
    EXPECT_TRUE(zap().zapped);
}

TEST_F(ZapAllTest, ASafetyCopyThatCannotBeWrittenRefusesTheZap) {
    const QDateTime at(QDate(2024, 6, 30), QTime(23, 59, 58));
    const QString copy = QDir(db().folder()).filePath("tallivar-before-zap-20240630-235958.db");
    ASSERT_EQ(safetyCopyName(at), QFileInfo(copy).fileName());
    const TableSnapshot before = everything();
    struct Case {
        const char* name;
        std::function<void()> obstruct;
        QString why;
    };
    const Case cases[] = {
        {"a copy of the same second is there", [&] { QDir().mkpath(copy); }, copy + " already exists"},
        // The copy is renamed into place at the end, never over what has the name meanwhile.
        {"the name is a link to nowhere",
         [&] { QFile::link(QDir(home.path()).filePath("gone/copy.db"), copy); }, copy + " already exists"},
        // The temporary name is taken by what no ZAP leaves (a leftover file would be removed).
        {"the temporary name is a folder", [&] { QDir().mkpath(copy + ".incomplete"); },
         copy + ".incomplete already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.obstruct();
        const ZapResult result = zapDatabase(*run, {[&] { return at; }, {}});
        EXPECT_FALSE(result.zapped);
        EXPECT_EQ(result.refusal.toStdString(),
                  ("ZAP cannot go ahead: the safety copy of the database could not be written\n\n" + c.why +
                   "\n\nNothing has been deleted")
                      .toStdString());
        EXPECT_EQ(everything(), before);
        expectTheRunsOwnHolds();
        EXPECT_FALSE(QFileInfo::exists(copy + ".incomplete-journal"));
        for (const QString& name : {copy, copy + ".incomplete"}) {
            QFile::remove(name);
            QDir(name).removeRecursively();
        }
    }
}

TEST_F(ZapAllTest, AFailureHalfWayLeavesEveryTableAsItWas) {
    const TableSnapshot before = everything();
    for (int failAt : {1, 14, 28}) {
        SCOPED_TRACE(failAt);
        int second = failAt;  // a fresh name for each copy
        ZapHooks hooks;
        hooks.now = [&] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0, second)); };
        hooks.afterEachTable = [failAt](int n) {
            if (n == failAt) throw TallivarError(ErrorNumber::WriteFailed, "disk full");
        };
        EXPECT_THROW(zapDatabase(*run, hooks), TallivarError);
        EXPECT_EQ(everything(), before);
        expectTheRunsOwnHolds();
    }
}

// A ZAP killed while it wrote its copy leaves the copy only under its temporary name, with no
// data to speak of: the next ZAP takes it away, and every copy under a final name is whole.
TEST_F(ZapAllTest, TheLeftoverOfAZapKilledWhileCopyingIsRemovedByTheNext) {
    const QString folder = home.host.dataFolder();
    const QString leftover = QDir(folder).filePath("tallivar-before-zap-20240101-000000.db.incomplete");
    for (const QString& name : {leftover, leftover + "-journal"}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }
    const ZapResult result = zap();
    ASSERT_TRUE(result.zapped);
    EXPECT_EQ(safetyCopies(), QStringList{QFileInfo(result.safetyCopy).fileName()});
    QTemporaryDir restored;
    ASSERT_TRUE(QFile::copy(result.safetyCopy, QDir(restored.path()).filePath("tallivar.db")));
    const std::unique_ptr<Database> copy = Database::open(restored.path());
    for (const QString& t : zapTables()) EXPECT_EQ(copy->rawCount(t), 2) << t.toStdString();
}
