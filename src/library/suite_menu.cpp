#include "library/suite_menu.h"

#include <optional>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/nodefile_queries.h"
#include "library/nodefile.h"
#include "library/program_launcher.h"

namespace {

// A line of the fixed layout: its number and the program code, or what else it does.
struct FixedLine {
    // Unique within its heading, since choice identifies a line by list name and number.
    int number;
    MenuLineKind kind;
    const char* code = "";
};

// padname is the key of the heading's row in nodefile; listName is what choice is given to find
// the list.
struct FixedHeading {
    const char* padname;
    const char* listName;
    std::vector<FixedLine> lines;
};

constexpr MenuLineKind P = MenuLineKind::Program;

// The menu's fixed layout: the numbers missing between two lines are separators.
const std::vector<FixedHeading>& layout() {
    static const std::vector<FixedHeading> headings = {
        {"FILE",
         "PopFile",
         {{1, P, "BS496"},
          {2, P, "BS426"},
          {4, P, "BS481"},
          {5, P, "BS491"},
          {7, P, "BS492"},
          {9, P, "BS493"},
          {11, P, "BS494"},
          {13, P, "BS912"},
          {15, P, "BS499"},
          {17, MenuLineKind::Exit}}},
        {"SETUP",
         "PopSetup",
         {{1, P, "BS498"},
          {2, P, "BS428"},
          {4, P, "BS403"},
          {5, P, "BS415"},
          {7, P, "BS420"},
          {8, P, "BS416"},
          {10, P, "BS430"},
          {12, P, "BS423"}}},
        {"SECURITY",
         "PopSecur",
         {{1, P, "BS424"}, {3, P, "BS414"}, {5, P, "BS411"}, {7, P, "BS490"}, {9, P, "BS404"}}},
        {"TRANSACTIONS",
         "PopTrans",
         {{1, P, "BS421"},
          {3, P, "BS423"},
          {4, P, "BS429"},
          {6, P, "BS412"},
          {8, P, "BS408"},
          {10, P, "BS418"}}},
        {"BUSINESS", "PopBiz", {{1, P, "BS427"}, {3, P, "BS409"}, {5, P, "BS410"}}},
        {"TOOLS",
         "PopTools",
         {{1, MenuLineKind::Calculator},
          {3, MenuLineKind::Calendar},
          {5, P, "BS419"},
          {6, P, "BS422"},
          {8, P, "BS425"},
          {9, P, "BS901"}}},
        {"TRANSLATE",
         "PopLang",
         {{1, P, "BS442"},
          {3, P, "BS443"},
          {5, P, "BS441"},
          {7, P, "BS448"},
          {9, P, "BS446"},
          {11, P, "BS447"}}},
        {"HELP",
         "PopHelp",
         {{1, P, "BS402"},
          {3, P, "BS453"},
          {5, P, "BS456"},
          {7, P, "BS400"},
          {9, MenuLineKind::MenuVersion}}},
    };
    return headings;
}

// Returns a pointer into the layout, or null for an unknown list or a number without a line, such
// as 3 in PopFile, which is a gap for a separator.
const FixedLine* fixedLine(const QString& listName, int number) {
    for (const FixedHeading& h : layout())
        if (listName == QLatin1String(h.listName))
            for (const FixedLine& l : h.lines)
                if (l.number == number) return &l;
    return nullptr;
}

// Edit lines get number 0 and no code, as they have no place in the fixed layout and choice cannot
// find them.
MenuLine editLine(MenuLineKind kind, const char* prompt, const char* shortcut) {
    return {kind, 0, {}, QLatin1String(prompt), {}, QLatin1String(shortcut)};
}

MenuHeading editHeading() {
    const MenuLine separator{};
    return {QStringLiteral("EDIT"),
            QString(),
            QStringLiteral("Edit"),
            {editLine(MenuLineKind::Undo, "Undo", "Ctrl+Z"), editLine(MenuLineKind::Cut, "Cut", "Ctrl+X"),
             separator, editLine(MenuLineKind::Copy, "Copy", "Ctrl+C"),
             editLine(MenuLineKind::Paste, "Paste", "Ctrl+V"),
             editLine(MenuLineKind::SelectAll, "Select All", "Ctrl+A"), separator,
             editLine(MenuLineKind::Find, "Find...", "Ctrl+F"),
             editLine(MenuLineKind::Replace, "Replace...", "Ctrl+L")}};
}

QString promptOf(const NodePrompt& row, const Host& host) {
    return (host.PA_altlang ? row.otext : row.etext).trimmed();
}

// The line as the menu shows it; nothing when it is not shown.
std::optional<MenuLine> shownLine(const FixedLine& l, NodefileQueries& nodes, const Host& host,
                                  bool calculatorInstalled) {
    switch (l.kind) {
        case MenuLineKind::Program: {
            const QString code = QLatin1String(l.code);
            const std::optional<NodePrompt> row = nodes.program(code);
            if (!row) return std::nullopt;
            return MenuLine{l.kind, l.number, code, promptOf(*row, host) + QStringLiteral(" - ") + code,
                            {},     {}};
        }
        case MenuLineKind::Exit:
            return MenuLine{l.kind, l.number, {}, QStringLiteral("Exit"), QLatin1Char('x'), {}};
        case MenuLineKind::MenuVersion:
            return MenuLine{l.kind, l.number, {}, QStringLiteral("Menu Version"), {}, {}};
        case MenuLineKind::Calculator:
            if (!calculatorInstalled) return std::nullopt;
            return MenuLine{l.kind, l.number, {}, QStringLiteral("Calculator"), {}, {}};
        case MenuLineKind::Calendar:
            return MenuLine{l.kind, l.number, {}, QStringLiteral("Calendar/Diary"), QLatin1Char('D'), {}};
        default:
            return std::nullopt;
    }
}

// The first number between two lines that the layout leaves to a separator; 0 when none.
int separatorBetween(const FixedHeading& h, int after, int before) {
    for (int n = after + 1; n < before; ++n) {
        bool isLine = false;
        for (const FixedLine& l : h.lines) isLine = isLine || l.number == n;
        if (!isLine) return n;
    }
    return 0;
}

// The lines shown, with a separator between two of them wherever the layout has one.
std::vector<MenuLine> shownLines(const FixedHeading& h, NodefileQueries& nodes, const Host& host,
                                 bool calculatorInstalled) {
    std::vector<MenuLine> lines;
    for (const FixedLine& l : h.lines) {
        const std::optional<MenuLine> line = shownLine(l, nodes, host, calculatorInstalled);
        if (!line) continue;
        if (!lines.empty())
            if (const int at = separatorBetween(h, lines.back().number, l.number))
                lines.push_back(MenuLine{MenuLineKind::Separator, at, {}, {}, {}, {}});
        lines.push_back(*line);
    }
    return lines;
}

}  // namespace

const QStringList& menuProgramCodes() {
    static const QStringList codes = [] {
        QStringList out;
        for (const FixedHeading& h : layout())
            for (const FixedLine& l : h.lines)
                if (l.kind == MenuLineKind::Program && !out.contains(QLatin1String(l.code)))
                    out << QLatin1String(l.code);
        return out;
    }();
    return codes;
}

SuiteMenu DoOtherMenu(Database& program, Dialogs& dialogs, const Host& host, bool calculatorInstalled) {
    // Must come before the queries below, which read the table it makes sure of.
    openNodefile(program, dialogs);
    NodefileQueries nodes(program);
    SuiteMenu menu;
    for (const FixedHeading& h : layout()) {
        const QString padname = QLatin1String(h.padname);
        // Without a row the whole heading is left out, its lines included. The starting rows of
        // nodefile, for example, cover FILE, TRANSACTIONS, TOOLS and HELP, but not SETUP or
        // BUSINESS.
        if (const std::optional<NodePrompt> row = nodes.heading(padname))
            menu.headings.push_back({padname, QLatin1String(h.listName), promptOf(*row, host),
                                     shownLines(h, nodes, host, calculatorInstalled)});
        // After the File heading, or first when there is none.
        if (padname == QLatin1String("FILE")) menu.headings.push_back(editHeading());
    }
    return menu;
}

ChoiceOutcome choice(const QString& listName, int line, ProgramLauncher& launcher, Dialogs& dialogs) {
    const FixedLine* l = fixedLine(listName, line);
    if (!l) return ChoiceOutcome::NoSuchLine;
    switch (l->kind) {
        case MenuLineKind::Program:
            return launcher.doProgramfromMenu(QLatin1String(l->code)) == LaunchOutcome::Started
                       ? ChoiceOutcome::Started
                       : ChoiceOutcome::NothingStarted;
        case MenuLineKind::Exit:
            return launcher.screensMayClose() ? ChoiceOutcome::Exit : ChoiceOutcome::NothingStarted;
        case MenuLineKind::MenuVersion:
            dialogs.message(Message{QStringLiteral("Tallivar Pro Menu Version"),
                                    QStringLiteral("Menu version installed= 4.16 12th Jan 11"),
                                    Icon::Exclamation, 0});
            return ChoiceOutcome::Shown;
        default:
            return ChoiceOutcome::NoSuchLine;
    }
}
