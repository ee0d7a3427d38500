#include <gtest/gtest.h>

#include <memory>

#include "data/database.h"
#include "data/nodefile_queries.h"
#include "library/nodefile.h"
#include "library/program_launcher.h"
#include "library/suite_menu.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

// "File: 1 Backup - BS496 | --- | 17 Exit": a heading and its lines as the bar shows them.
QString render(const MenuHeading& h) {
    QStringList lines;
    for (const MenuLine& l : h.lines) {
        if (l.kind == MenuLineKind::Separator)
            lines << "---";
        else if (l.number == 0)
            lines << l.prompt + ' ' + l.shortcut;
        else
            lines << QStringLiteral("%1 %2").arg(l.number).arg(l.prompt);
    }
    return h.prompt + ": " + lines.join(" | ");
}

QStringList render(const SuiteMenu& menu) {
    QStringList out;
    for (const MenuHeading& h : menu.headings) out << render(h);
    return out;
}

struct SuiteMenuTest : ::testing::Test {
    TempHome home;
    std::unique_ptr<Database> db = Database::open(home.path());
    RecordingDialogs dialogs;

    SuiteMenu menu(bool calculator = false) { return DoOtherMenu(*db, dialogs, home.host, calculator); }
    void addRow(const QString& padname, const QString& progname, const QString& etext,
                const QString& otext = {}) {
        Statement s =
            db->prepare("INSERT INTO nodefile (padname, progname, etext, otext) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, padname).bind(2, progname).bind(3, etext).bind(4, otext);
        s.run();
    }
};

const QString EditLine =
    "Edit: Undo Ctrl+Z | Cut Ctrl+X | --- | Copy Ctrl+C | Paste Ctrl+V | Select All Ctrl+A | --- | Find... "
    "Ctrl+F | "
    "Replace... Ctrl+L";

TEST_F(SuiteMenuTest, AFreshNodefileGetsItsStartingRowsOnceAndTheMenuReachesThem) {
    EXPECT_EQ(render(menu(true)),
              (QStringList{
                  "File: 17 Exit",
                  EditLine,
                  "Transactions: 1 Import Transactions - BS421 | --- | 8 Transaction analyser - BS408",
                  "Tools: 1 Calculator | --- | 3 Calendar/Diary | --- | 5 Import QIF files - BS419",
                  "Help: 9 Menu Version",
              }));
    EXPECT_EQ(dialogs.waits, QStringList{"Creating table nodefile"});
    EXPECT_EQ(render(menu(false))[3], "Tools: 3 Calendar/Diary | --- | 5 Import QIF files - BS419")
        << "no calculator installed";
    EXPECT_EQ(dialogs.waits.size(), 1) << "filled once";
    EXPECT_EQ(NodefileQueries(*db).tree().size(), 5u);
}

TEST_F(SuiteMenuTest, AMissingProgramLineLeavesTheOthersTheirNumbers) {
    // The starting rows have to come first. Once addRow had put a row in the table it would count
    // as filled, the File heading would be missing and Setup would no longer be at index 2.
    openNodefile(*db, dialogs);
    addRow("SETUP", {}, "  Setup  ");
    addRow({}, "BS498", "Preferences");
    addRow({}, "BS403", "Accounts ");
    addRow({}, "BS416", "Categories");
    addRow({}, "BS423", "Standing orders");
    addRow({}, "BS999", "Not on the menu");
    // The numbers follow the program: BS498 is 1, BS403 is 4, BS416 is 8 and BS423 is 12, with one
    // separator across each gap. Blanks around the stored texts are trimmed, and BS999 has no
    // place in the list, so its row is passed over.
    EXPECT_EQ(render(menu())[2],
              "Setup: 1 Preferences - BS498 | --- | 4 Accounts - BS403 | --- | 8 Categories - BS416 | --- | "
              "12 Standing orders - BS423");
}

TEST_F(SuiteMenuTest, TheOtherLanguagesPromptsAndTheEditHeadingFirstWithoutAFileHeading) {
    // One row is enough to stop the filling, even a deleted one, so no File row exists here and no
    // wait message appears.
    db->exec("INSERT INTO nodefile (deleted) VALUES (1)");  // filled by the suite's setup
    addRow("HELP", {}, "Help", "Hilfe");
    addRow({}, "BS402", "Contents", "Inhalt");
    home.host.PA_altlang = true;
    EXPECT_EQ(render(menu()), (QStringList{EditLine, "Hilfe: 1 Inhalt - BS402 | --- | 9 Menu Version"}));
    EXPECT_TRUE(dialogs.waits.isEmpty());
}

TEST_F(SuiteMenuTest, MkNodefileNumbersEveryNodeWithKeysWideEnoughForThemAll) {
    std::vector<ProgLogEntry> proglog = {{"Setup", "Preferences", "BS498"},
                                         {"", "Developers only", "BS900"},
                                         {"Setup", "Accounts", "BS403"},
                                         {"Tools", "Import QIF files", "BS419"}};
    for (int i = 0; i < 1200; ++i)
        proglog.push_back({"Reports", QStringLiteral("Report %1").arg(i), QStringLiteral("R%1").arg(i)});
    openNodefile(*db, dialogs);
    EXPECT_EQ(mkNodefile(*db, proglog), 1206);
    const std::vector<ProgramNode> tree = NodefileQueries(*db).tree();
    ASSERT_EQ(tree.size(), 1206u) << "the starting tree is replaced";
    const auto text = [](const ProgramNode& n) {
        return QStringList{n.key, n.parent, n.text, n.progname}.join(" | ");
    };
    EXPECT_EQ(text(tree[0]), "1_ | 0_ | Setup | ");
    EXPECT_EQ(text(tree[1]), "2_ | 1_ | Preferences | BS498");
    EXPECT_EQ(text(tree[2]), "3_ | 1_ | Accounts | BS403");
    EXPECT_EQ(text(tree[3]), "4_ | 0_ | Tools | ");
    EXPECT_EQ(text(tree[4]), "5_ | 4_ | Import QIF files | BS419");
    EXPECT_EQ(text(tree[5]), "6_ | 0_ | Reports | ");
    EXPECT_EQ(text(tree[1205]), "1206_ | 6_ | Report 1199 | R1199");
}

TEST_F(SuiteMenuTest, ChoiceRunsTheLinesOfTheLists) {
    home.host.progspath = home.path("no programs here");
    bool mayClose = false;
    QStringList errors;
    LaunchHooks hooks;
    hooks.screensMayClose = [&] { return mayClose; };
    hooks.errcatcher = [&](int number, const QString& file) {
        errors << QStringLiteral("%1 %2").arg(number).arg(file);
    };
    ProgramLauncher launcher(home.host, dialogs, hooks);

    EXPECT_EQ(choice("PopHelp", 9, launcher, dialogs), ChoiceOutcome::Shown);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Tallivar Pro Menu Version");
    EXPECT_EQ(dialogs.last().text, "Menu version installed= 4.16 12th Jan 11");
    EXPECT_EQ(dialogs.last().icon, Icon::Exclamation);

    EXPECT_EQ(choice("PopFile", 17, launcher, dialogs), ChoiceOutcome::NothingStarted)
        << "a screen keeps its changes";
    mayClose = true;
    EXPECT_EQ(choice("PopFile", 17, launcher, dialogs), ChoiceOutcome::Exit);
    EXPECT_EQ(choice("PopTools", 5, launcher, dialogs), ChoiceOutcome::NothingStarted);
    EXPECT_EQ(errors, QStringList{"1 bs419"});
    EXPECT_EQ(choice("PopFile", 3, launcher, dialogs), ChoiceOutcome::NoSuchLine) << "a separator";
    EXPECT_EQ(choice("PopEdit", 1, launcher, dialogs), ChoiceOutcome::NoSuchLine);
}

}  // namespace
