#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Dialogs;
class ProgramLauncher;
struct Host;

// What a line of the suite's menu bar does.
enum class MenuLineKind {
    Program,      // starts the program of its code
    Exit,         // ends the menu
    MenuVersion,  // shows the menu's version
    Calculator,   // the desktop's calculator
    Calendar,     // a calendar
    Undo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Find,
    Replace,  // the Edit heading's lines
    Separator,
};

struct MenuLine {
    MenuLineKind kind = MenuLineKind::Separator;
    int number = 0;       // the line's fixed number in its list; 0 on the Edit heading
    QString programCode;  // "BS419" for a program line
    QString prompt;       // what the line shows: "Import QIF files - BS419"; empty for a separator
    QChar accessKey;      // the letter of the prompt that chooses the line, when it has one
    QString shortcut;     // "Ctrl+Z" on the Edit heading
};

struct MenuHeading {
    QString padname;   // its key in nodefile: FILE, SETUP, ...; EDIT for the Edit heading
    QString listName;  // the name choice() takes: PopFile, PopSetup, ...; empty for Edit
    QString prompt;
    std::vector<MenuLine> lines;  // a separator only between two lines that are shown
};

struct SuiteMenu {
    std::vector<MenuHeading> headings;
};

// The program codes the menu starts: the only programs the launcher runs.
const QStringList& menuProgramCodes();

// Builds the suite's menu bar from nodefile of the program folder (openNodefile fills it when
// nobody has): a heading for each heading key with a row, in a fixed order, with the Edit
// heading after the File heading; a program line for each program code that has a row. A line
// keeps its fixed number when lines before it are missing. Prompts are the rows' etext, or
// otext while the other language is in force (PA_altlang). The calculator line is left out
// when the desktop has no calculator.
SuiteMenu DoOtherMenu(Database& program, Dialogs& dialogs, const Host& host, bool calculatorInstalled);

// What choosing a line came to.
enum class ChoiceOutcome {
    Started,         // a program was started
    NothingStarted,  // the person kept the open screens, or the program could not start
    Exit,            // the menu may end now
    Shown,           // a message was shown
    NoSuchLine,      // no line of the list that choice() handles
};

// A line of a list chosen from the menu (listName as MenuHeading::listName): a program line
// starts its program through the launcher, the File list's Exit line ends the menu once the
// open screens may close, and the Help list's Menu Version line shows the version.
ChoiceOutcome choice(const QString& listName, int line, ProgramLauncher& launcher, Dialogs& dialogs);
