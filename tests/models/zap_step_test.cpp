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
#include "import/maintenance/zap.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "models/zap_confirmation.h"
#include "support/open_wizard.h"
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

const Message Warning{QStringLiteral("Confirmation Required"),
                      QStringLiteral("WARNING:\n\nThis will delete ALL details from your database\n\n"
                                     "You must confirm your action in the next screen"),
                      Icon::Question};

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

struct ZapFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override {
        wizard = openWizard(home.host, dialogs);
        // Two rows in every table, one of them marked deleted, and rows in tables ZAP keeps.
        for (const QString& t : zapTables() + Kept) {
            db().exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t).toUtf8());
            db().exec(QStringLiteral("INSERT INTO %1 (deleted) VALUES (1)").arg(t).toUtf8());
        }
        dialogs.clear();
    }
    Database& db() { return wizard->database(); }
    TableSnapshot everything() { return tableSnapshot(db(), zapTables() + Kept); }
    RecordingNavigator& navigator() { return recordingNavigator(*wizard); }
    void confirmOnScreen() {
        navigator().onScreen<ZapConfirmation>("BS419S06", [](ZapConfirmation& s) {
            s.optionChosen(1);
            s.goOn();
        });
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : dialogs.messages) out.push_back(shown(m));
        return out;
    }
    // A second holder of the folder's tables, as another running copy would be.
    int refusalOf(const QString& table, HoldMode mode) {
        TableHolds other(db().folder());
        return errorNumberOf([&] { other.hold(table, mode); });
    }
    // The session's holds are as the program starts with them.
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

TEST_F(ZapFixture, TheConfirmationScreenOpensOnCancel) {
    ZapConfirmation screen(wizard->session(), wizard->screenServices());
    EXPECT_EQ(screen.name(), "BS419S06");
    EXPECT_EQ(screen.caption(), "BS419S06 - ZAP all data");
    EXPECT_TRUE(screen.isModal());
    EXPECT_EQ(screen.options(),
              (QStringList{"I wish to delete ALL data  in this database", "I wish to Cancel this action"}));
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"lblFormHead1", "Confirm your action"},
        {"lblFormHead2", "ALL data will be deleted from this database"},
        {"lblDataSource", "Data Source: Core data folder"},
        {"cmdGoOn", "Delete ALL data"},
        {"cmdCancel", "Cancel"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(screen.state().text(name), text) << name;
    EXPECT_EQ(screen.state().value("OG1"), 2);
    EXPECT_FALSE(screen.state().isEnabled("cmdGoOn"));
    screen.goOn();  // cannot be clicked
    EXPECT_FALSE(screen.isClosed());

    screen.optionChosen(1);
    EXPECT_TRUE(screen.state().isEnabled("cmdGoOn"));
    screen.optionChosen(2);
    EXPECT_FALSE(screen.state().isEnabled("cmdGoOn"));
    screen.optionChosen(1);
    screen.goOn();
    EXPECT_TRUE(screen.goZap());
    EXPECT_TRUE(screen.isClosed());

    home.host.fipath = QStringLiteral("/srv/books/");
    EXPECT_EQ(ZapConfirmation(wizard->session(), wizard->screenServices()).state().text("lblDataSource"),
              "Data Source: /srv/books/");
}

TEST_F(ZapFixture, RefusedOrCancelledNothingIsEmptied) {
    struct Case {
        const char* name;
        int usercd;
        std::function<void(ZapConfirmation&)> person;  // empty: the screen is closed as it opened
        std::vector<std::string> shown;
        int screensOpened;
    };
    const std::string cancelled = "Information [?] ZAP has been cancelled";
    const Case cases[] = {
        {"not the administrator",
         2,
         {},
         {"Warning [?] Access denied\n\nLog in as System Administrator to use this program"},
         0},
        {"Cancel", 1, [](ZapConfirmation& s) { s.cancel(); }, {shown(Warning), cancelled}, 1},
        {"closed", 1, {}, {shown(Warning), cancelled}, 1},
        {"chose to delete, then cancelled",
         1,
         [](ZapConfirmation& s) {
             s.optionChosen(1);
             s.optionChosen(2);
             s.goOn();
             s.close();
         },
         {shown(Warning), cancelled},
         1},
    };
    const TableSnapshot before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        navigator().opened.clear();
        home.host.dbUsercd = c.usercd;
        if (c.person)
            navigator().onScreen<ZapConfirmation>("BS419S06", c.person);
        else
            navigator().onScreen<ZapConfirmation>("BS419S06", [](ZapConfirmation&) {});
        const ZapResult result = zapAllData(*wizard);
        EXPECT_FALSE(result.zapped);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(navigator().timesOpened("BS419S06"), c.screensOpened);
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(safetyCopies().isEmpty());
    }
    EXPECT_EQ(wizard->offdoing, "BS419S06");
}

TEST_F(ZapFixture, ZapEmptiesTheListedTablesKeepsACopyAndStartsAgainFromStepOne) {
    wizard->setviz(true);
    wizard->state().setText("fname", QStringLiteral("/somewhere/file.qif"));
    home.host.pu419S01A = 3;
    const TableSnapshot before = everything();
    confirmOnScreen();

    const ZapResult result = zapAllData(*wizard);

    ASSERT_TRUE(result.zapped);
    const QString copyName = QFileInfo(result.safetyCopy).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tallivar-before-zap-\\d{8}-\\d{6}\\.db$"))
                    .match(copyName)
                    .hasMatch())
        << copyName.toStdString();
    EXPECT_EQ(QFileInfo(result.safetyCopy).absolutePath(), QFileInfo(db().filePath()).absolutePath());
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            shown(Warning), "Information [i] Files have been zapped\nThe data as it was before is kept in " +
                                result.safetyCopy.toStdString()}));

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

    // Back at step 1, over staging built from the empty tables; the run's tables held shared.
    EXPECT_EQ(home.host.pu419S01A, 1);
    for (const QString& name : ImportWizard::stepGroup() + ImportWizard::noticeGroup())
        EXPECT_FALSE(wizard->state().isVisible(name)) << name.toStdString();
    EXPECT_EQ(wizard->state().text("fname"), "None");
    EXPECT_EQ(wizard->run().fname, RunValues::initchar);
    EXPECT_TRUE(wizard->workspace().qifBANKS.empty());
    EXPECT_TRUE(wizard->workspace().staged.empty());
    EXPECT_EQ(refusalOf("catcodes", HoldMode::Shared), 0);
    EXPECT_EQ(refusalOf("catcodes", HoldMode::Exclusive), ErrorNumber::FileInUse);
    EXPECT_EQ(refusalOf("accgrps", HoldMode::Exclusive), 0);
}

TEST_F(ZapFixture, ATableHeldElsewhereRefusesTheZapWithNothingEmptied) {
    const TableSnapshot before = everything();
    confirmOnScreen();
    struct Case {
        const char* table;
        bool inAnotherProcess;
    };
    // PLtrans the run does not hold; trans it holds shared, and must still hold afterwards.
    for (const Case& c : {Case{"PLtrans", true}, Case{"trans", true}, Case{"wsecuser", false}}) {
        SCOPED_TRACE(c.table);
        dialogs.clear();
        QString holder;
        {
            std::unique_ptr<OtherHolder> process;
            std::unique_ptr<TableHolds> sameProcess;
            if (c.inAnotherProcess) {
                process = std::make_unique<OtherHolder>(db().folder(), c.table);
                holder = QStringLiteral("process %1 (model_tests) of user %2 on machine %3")
                             .arg(process->pid())
                             .arg(userName(), QSysInfo::machineHostName());
            } else {
                sameProcess = std::make_unique<TableHolds>(db().folder());
                sameProcess->hold(c.table, HoldMode::Shared);
                holder = QStringLiteral("process %1 (model_tests) of user %2 on machine %3")
                             .arg(getpid())
                             .arg(userName(), QSysInfo::machineHostName());
            }
            EXPECT_FALSE(zapAllData(*wizard).zapped);
        }
        EXPECT_EQ(messages(), (std::vector<std::string>{
                                  shown(Warning),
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

TEST_F(ZapFixture, ARecordLockedElsewhereRefusesTheZapNamingTheRecordUntilItIsUnlocked) {
    const TableSnapshot before = everything();
    confirmOnScreen();
    RecordLocks other(db().folder());
    ASSERT_TRUE(other.lock("trans", 2));
    dialogs.clear();
    EXPECT_FALSE(zapAllData(*wizard).zapped);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  shown(Warning),
                  shown({QStringLiteral("Warning"),
                         QStringLiteral("ZAP cannot go ahead: record 2 of the table trans is locked by "
                                        "%1\n\nNothing has been deleted")
                             .arg(LockHolder::self().describe()),
                         Icon::Question})}));
    EXPECT_EQ(everything(), before);
    expectTheRunsOwnHolds();
    other.unlockAll();
    EXPECT_TRUE(zapAllData(*wizard).zapped);
}

TEST_F(ZapFixture, ASafetyCopyThatCannotBeWrittenRefusesTheZap) {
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
        const ZapResult result = zapDatabase(wizard->session(), {[&] { return at; }, {}});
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

TEST_F(ZapFixture, AFailureHalfWayLeavesEveryTableAsItWas) {
    const TableSnapshot before = everything();
    for (int failAt : {1, 14, 28}) {
        SCOPED_TRACE(failAt);
        int second = failAt;  // a fresh name for each copy
        ZapHooks hooks;
        hooks.now = [&] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0, second)); };
        hooks.afterEachTable = [failAt](int n) {
            if (n == failAt) throw TallivarError(ErrorNumber::WriteFailed, "disk full");
        };
        EXPECT_THROW(zapDatabase(wizard->session(), hooks), TallivarError);
        EXPECT_EQ(everything(), before);
        expectTheRunsOwnHolds();
    }
}

// A ZAP killed while it wrote its copy leaves the copy only under its temporary name, with no
// data to speak of: the next ZAP takes it away, and every copy under a final name is whole.
TEST_F(ZapFixture, TheLeftoverOfAZapKilledWhileCopyingIsRemovedByTheNext) {
    const QString folder = home.host.dataFolder();
    const QString leftover = QDir(folder).filePath("tallivar-before-zap-20240101-000000.db.incomplete");
    for (const QString& name : {leftover, leftover + "-journal"}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
    }
    confirmOnScreen();
    const ZapResult result = zapAllData(*wizard);
    ASSERT_TRUE(result.zapped);
    EXPECT_EQ(safetyCopies(), QStringList{QFileInfo(result.safetyCopy).fileName()});
    QTemporaryDir restored;
    ASSERT_TRUE(QFile::copy(result.safetyCopy, QDir(restored.path()).filePath("tallivar.db")));
    const std::unique_ptr<Database> copy = Database::open(restored.path());
    for (const QString& t : zapTables()) EXPECT_EQ(copy->rawCount(t), 2) << t.toStdString();
}
