/*
 * Tests the suite's menu bar by triggering its actions by object name and watching what comes out:
 * programs started, messages, signals or changes in a widget. MenuFixture builds the bar from a
 * fresh database and gives the launcher hooks that record a start instead of running a program.
 * Whether the screens may close is decided by a field of the fixture, so a test can change the
 * answer between two triggers.
 */
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "data/database.h"
#include "library/program_launcher.h"
#include "library/suite_menu.h"
#include "screens/suite_menu_bar.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

// The menu bar over a fresh nodefile, its programs started by a recording hook.
struct MenuFixture {
    // The hooks capture this fixture's address and write to its fields, so it must stay where it
    // was built.
    TempHome home;
    RecordingDialogs dialogs;
    QStringList started;
    // Read by the hook at the moment of the call, so a change takes effect without a new launcher.
    bool mayClose = true;
    std::unique_ptr<ProgramLauncher> launcher;
    QMainWindow window;
    SuiteMenuBar* bar = nullptr;

    explicit MenuFixture(bool calculator = false) {
        const QString programs = home.path("programs");
        QDir().mkpath(programs);
        QFile program(QDir(programs).filePath("bs419"));
        // An empty file with the execute permission stands in for the program. The start hook
        // records it, so it is not run.
        program.open(QIODevice::WriteOnly);
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.host.progspath = programs;
        LaunchHooks hooks;
        hooks.screensMayClose = [this] { return mayClose; };
        hooks.start = [this](const QString& file, const QStringList&) {
            // Keeps the bare file name, since the folder is a temporary one that differs from run
            // to run.
            started << QFileInfo(file).fileName();
            return true;
        };
        launcher = std::make_unique<ProgramLauncher>(home.host, dialogs, hooks);
        auto db = Database::open(home.path());
        // The window is the bar's parent and deletes it, which is why bar is a plain pointer.
        bar = new SuiteMenuBar(DoOtherMenu(*db, dialogs, home.host, calculator), *launcher, dialogs, &window);
        window.setMenuBar(bar);
    }
    QAction* action(const QString& name) const {
        QAction* a = bar->findChild<QAction*>(name);
        // Stops the run with the name that was not found, so the tests can use the result without
        // a null check.
        if (!a) qFatal("no action %s", qPrintable(name));
        return a;
    }
    QStringList headings() const {
        QStringList out;
        for (QAction* a : bar->actions()) out << a->text();
        return out;
    }
};

}  // namespace

class SuiteMenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void headingsAndLinesCarryTheirNumbers();
    void aProgramLineStartsItsProgram();
    void exitRunsTheSameWalk();
    void theEditLinesWorkOnTheFocusWidget();
    void theCalendarLineOpensACalendar();
};

void SuiteMenuBarTest::headingsAndLinesCarryTheirNumbers() {
    MenuFixture f;
    QCOMPARE(f.headings(), (QStringList{"File", "Edit", "Transactions", "Tools", "Help"}));
    QCOMPARE(f.action("PopFile_17")->text(), QStringLiteral("E&xit"));
    QCOMPARE(f.action("PopTools_3")->text(), QStringLiteral("Calendar/&Diary"));
    QCOMPARE(f.action("PopTools_5")->text(), QStringLiteral("Import QIF files - BS419"));
    QCOMPARE(f.action("PopTrans_8")->text(), QStringLiteral("Transaction analyser - BS408"));
    QVERIFY(!f.bar->findChild<QAction*>("PopTools_1"));  // no calculator installed
    QCOMPARE(f.action("EditUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(f.action("EditReplace")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QVERIFY(!f.action("EditFind")->isEnabled());

    // A second fixture is needed because the calculator line is decided when the menu is built.
    MenuFixture withCalculator(true);
    QCOMPARE(withCalculator.action("PopTools_1")->text(), QStringLiteral("Calculator"));
}

void SuiteMenuBarTest::aProgramLineStartsItsProgram() {
    MenuFixture f;
    f.action("PopTools_5")->trigger();
    // The line for BS419 starts the file bs419, the one program the fixture has put into the
    // folder.
    QCOMPARE(f.started, QStringList{"bs419"});
    f.action("PopHelp_9")->trigger();
    QCOMPARE(f.dialogs.last().text, QStringLiteral("Menu version installed= 4.16 12th Jan 11"));
}

// The exit signal depends on the close hook's answer: the first trigger is refused and emits
// nothing, the second is allowed and brings the count to one.
void SuiteMenuBarTest::exitRunsTheSameWalk() {
    MenuFixture f;
    QSignalSpy exits(f.bar, &SuiteMenuBar::exitAllowed);
    f.mayClose = false;
    f.action("PopFile_17")->trigger();
    QCOMPARE(exits.count(), 0);
    f.mayClose = true;
    f.action("PopFile_17")->trigger();
    QCOMPARE(exits.count(), 1);
}

void SuiteMenuBarTest::theEditLinesWorkOnTheFocusWidget() {
    MenuFixture f;
    auto* edit = new QLineEdit(QStringLiteral("ledger"), &f.window);
    f.window.setCentralWidget(edit);
    f.window.show();
    // Keyboard focus takes effect in the active window, and the edit actions work on the widget
    // that has it.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    edit->setFocus();
    // Starts with nothing selected, so the selection checked next must come from the action.
    edit->deselect();
    f.action("EditSelectAll")->trigger();
    QCOMPARE(edit->selectedText(), QStringLiteral("ledger"));
    f.action("EditCut")->trigger();
    QCOMPARE(edit->text(), QString());
    f.action("EditUndo")->trigger();
    // Undo has to bring back the text that Cut has just removed.
    QCOMPARE(edit->text(), QStringLiteral("ledger"));
}

void SuiteMenuBarTest::theCalendarLineOpensACalendar() {
    MenuFixture f;
    f.window.show();
    f.action("PopTools_3")->trigger();
    auto* calendar = f.window.findChild<QDialog*>("Calendar");
    QVERIFY(calendar && calendar->isVisible());
    QVERIFY(calendar->findChild<QCalendarWidget*>("calendarWidget"));
    f.action("PopTools_3")->trigger();
    // Triggering the line again must reuse the calendar already open, so there is still a single
    // dialog.
    QCOMPARE(f.window.findChildren<QDialog*>("Calendar").size(), 1);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SuiteMenuBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "suite_menu_bar_test.moc"
