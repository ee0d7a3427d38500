#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "library/program_launcher.h"
#include "services/error_trap.h"
#include "services/form_registry.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString Support = QStringLiteral("support@tallivar.example");
const Message DiscardChanges{QStringLiteral("Confirmation required"), QStringLiteral("Discard changes?"),
                             Icon::Question};

// What happened, in order: "walk", "release", "start PROGRAM ARGUMENTS".
struct LaunchLog {
    QStringList events;
};

struct ProgramLauncherTest : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    ErrorTrap trap{dialogs, ErrorTrapSetup{home.path(), home.path(), Support}};
    QString programs = home.path("programs");
    LaunchLog log;
    bool startSucceeds = true;
    bool pendingChanges = false;  // a screen of the registry has a change pending

    ProgramLauncherTest() {
        QDir().mkpath(programs);
        home.host.progspath = programs;
    }
    void addProgram(const QString& name,
                    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) {
        QFile f(QDir(programs).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(permissions));
    }
    // The registry's walk as the screen services answer it: a screen with a change pending asks.
    LaunchHooks hooks() {
        LaunchHooks h;
        h.screensMayClose = [this] {
            log.events << "walk";
            return !pendingChanges || dialogs.ask(DiscardChanges);
        };
        h.releaseHolds = [this] { log.events << "release"; };
        h.errcatcher = [this](int number, const QString& file) { trap.errcatcher(number, file); };
        h.start = [this](const QString& program, const QStringList& arguments) {
            log.events << QStringLiteral("start %1 %2").arg(program, arguments.join(' '));
            return startSucceeds;
        };
        return h;
    }
    LaunchOutcome launch(const QString& code) {
        ProgramLauncher launcher(home.host, dialogs, hooks());
        return launcher.doProgramfromMenu(code);
    }
    QString warning() const {
        if (dialogs.messages.size() != 1) return QStringLiteral("%1 messages").arg(dialogs.messages.size());
        const Message& m = dialogs.last();
        return QStringLiteral("%1 | %2 | %3").arg(m.title, m.text).arg(static_cast<int>(m.icon));
    }
};

QString notFound(const QString& program) {
    return QStringLiteral(
               "Warning | Program %1 not found\n\n"
               "Click on the Tallivar on the Web option on the Help menu\n"
               "Use the link to visit the Tallivar web site. On the web site,\n"
               "navigate to Program Updates and download program: %1 | %2")
        .arg(program)
        .arg(static_cast<int>(Icon::Exclamation));
}

TEST_F(ProgramLauncherTest, TheImportProgramStartsWithTheSameFoldersAndUserOnceTheHoldsAreGivenBack) {
    addProgram("bs419");
    home.host.dbUsercd = 4;
    EXPECT_EQ(launch("BS419"), LaunchOutcome::Started);
    const QString program = QDir(programs).filePath("bs419");
    EXPECT_EQ(log.events,
              (QStringList{"walk", "release",
                           QStringLiteral("start %1 --home %2 --user 4").arg(program, home.path())}));
    EXPECT_FALSE(home.host.pugohome);
    EXPECT_TRUE(dialogs.messages.empty());

    log.events.clear();
    home.host.fipath = home.path("data");
    EXPECT_EQ(launch("bs419"), LaunchOutcome::Started);
    EXPECT_EQ(
        log.events.last(),
        QStringLiteral("start %1 --home %2 --data %3 --user 4").arg(program, home.path(), home.path("data")));
}

TEST_F(ProgramLauncherTest, OnlyAProgramOfTheMenusTableThatCanBeExecutedIsStarted) {
    addProgram("bs999");
    addProgram("bs408", QFile::ReadOwner | QFile::WriteOwner);
    const struct {
        const char* code;
        LaunchOutcome outcome;
        QString message;
    } cases[] = {
        {"BS999", LaunchOutcome::NotInTable,
         QStringLiteral("Warning | BS999 is not a program of the suite's menu | %1")
             .arg(static_cast<int>(Icon::Exclamation))},
        {"../bs419", LaunchOutcome::NotInTable,
         QStringLiteral("Warning | ../bs419 is not a program of the suite's menu | %1")
             .arg(static_cast<int>(Icon::Exclamation))},
        {"BS421", LaunchOutcome::NotFound, notFound("bs421")},
        {"BS408", LaunchOutcome::NotFound, notFound("bs408")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        dialogs.clear();
        EXPECT_EQ(launch(c.code), c.outcome);
        EXPECT_EQ(warning(), c.message);
        EXPECT_EQ(log.events, QStringList()) << "nothing asked, released or started";
        EXPECT_TRUE(home.host.pugohome);
    }
}

TEST_F(ProgramLauncherTest, APendingChangeAnsweredNoStartsNothing) {
    addProgram("bs419");
    pendingChanges = true;
    dialogs.answers = {false};
    EXPECT_EQ(launch("BS419"), LaunchOutcome::Declined);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message.text, "Discard changes?");
    // The walk comes before the release, so a No still finds the holds in place.
    EXPECT_EQ(log.events, QStringList{"walk"}) << "the holds stay and nothing starts";
    EXPECT_TRUE(home.host.pugohome);

    // The change is still pending, so the same question comes up again and this time the Yes lets
    // the start go ahead.
    dialogs.answers = {true};
    EXPECT_EQ(launch("BS419"), LaunchOutcome::Started);
}

namespace {

// A screen that only notes that it was told to close.
struct OpenScreen : RegisteredScreen {
    bool closed = false;
    void closeWindow() override { closed = true; }
};

}  // namespace

// The walk is the open-form registry's: a screen with a change pending answered No stays open
// and nothing starts; answered Yes, the screen closes and the program starts.
TEST_F(ProgramLauncherTest, TheRegistrysWalkDecidesWhetherAProgramStarts) {
    addProgram("bs419");
    FormRegistry pfrms(home.host.sysissue);
    OpenScreen review;
    // The main form is registered first, under the name derived from sysissue and without a screen
    // object. The walk goes towards it, so the review screen added after it is the one that may
    // have to close.
    pfrms.addtoformlist(nullptr, FormRegistry::mainFormName(home.host.sysissue));
    pfrms.addtoformlist(&review, QStringLiteral("BS419S02"));
    pfrms.chgpending(QStringLiteral("BS419S02"), true);
    LaunchHooks h = hooks();
    // Replaces the logging walk with the registry's own. The other hooks still record, so no real
    // program starts.
    h.screensMayClose = pfrms.walkToMainForm(dialogs);

    dialogs.answers = {false};
    EXPECT_EQ(ProgramLauncher(home.host, dialogs, h).doProgramfromMenu("BS419"), LaunchOutcome::Declined);
    EXPECT_FALSE(review.closed);
    dialogs.answers = {true};
    EXPECT_EQ(ProgramLauncher(home.host, dialogs, h).doProgramfromMenu("BS419"), LaunchOutcome::Started);
    EXPECT_TRUE(review.closed);
}

TEST_F(ProgramLauncherTest, AProgramTheSystemCannotStartIsReportedByTheErrorTrap) {
    addProgram("bs419");
    startSucceeds = false;
    EXPECT_EQ(launch("BS419"), LaunchOutcome::Failed);
    EXPECT_EQ(warning(),
              QStringLiteral("Warning | Unexpected Error starting bs419\n\n"
                             "Please report problem and following error number to %1\nError No: 0 | %2")
                  .arg(Support)
                  .arg(static_cast<int>(Icon::Exclamation)));
}

TEST_F(ProgramLauncherTest, TheProgramIsStartedWithoutAShellAndItsArgumentsArriveWhole) {
    TempHome odd;  // a folder name a shell would split and run
    const QString folder = odd.path("home; touch pwned $HOME");
    ASSERT_TRUE(QDir().mkpath(folder));
    Host host = Host::load(folder);
    host.progspath = programs;
    addProgram("bs419");
    // Empty hooks leave the launcher to its own way of starting, so the script really runs as a
    // separate process.
    ProgramLauncher launcher(host, dialogs, LaunchHooks{});
    ASSERT_EQ(launcher.doProgramfromMenu("BS419"), LaunchOutcome::Started);
    QFile args(QDir(programs).filePath("bs419.args"));
    QElapsedTimer waited;
    // The launch returns without waiting for the script, so the test polls every 20 ms, for up to
    // ten seconds, until the argument file has content.
    waited.start();
    while (!(args.exists() && args.size() > 0) && waited.elapsed() < 10000) QThread::msleep(20);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The folder name holds spaces, a semicolon and $HOME, yet fills exactly one line: it arrived
    // as one argument with nothing split or expanded.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("--home\n%1\n--user\n1\n").arg(folder));
    EXPECT_FALSE(QFile::exists(QDir(programs).filePath("pwned")));
}

}  // namespace
