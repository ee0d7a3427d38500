#include "cli/suite_menu_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/suite_command.h"
#include "core/terminal_text.h"
#include "core/host.h"
#include "data/database.h"
#include "library/desktop_calculator.h"
#include "library/suite_menu.h"

namespace {

QString kindName(MenuLineKind kind) {
    switch (kind) {
        case MenuLineKind::Program:
            return QStringLiteral("program");
        case MenuLineKind::Exit:
            return QStringLiteral("exit");
        case MenuLineKind::MenuVersion:
            return QStringLiteral("menu-version");
        case MenuLineKind::Calculator:
            return QStringLiteral("calculator");
        case MenuLineKind::Calendar:
            return QStringLiteral("calendar");
        case MenuLineKind::Undo:
            return QStringLiteral("undo");
        case MenuLineKind::Cut:
            return QStringLiteral("cut");
        case MenuLineKind::Copy:
            return QStringLiteral("copy");
        case MenuLineKind::Paste:
            return QStringLiteral("paste");
        case MenuLineKind::SelectAll:
            return QStringLiteral("select-all");
        case MenuLineKind::Find:
            return QStringLiteral("find");
        case MenuLineKind::Replace:
            return QStringLiteral("replace");
        case MenuLineKind::Separator:
            return QStringLiteral("separator");
    }
    return {};
}

// "  17  Exit", "      Undo        Ctrl+Z", "      ----": shortcuts in a column of their own.
QString lineText(const MenuLine& l, int promptWidth) {
    const QString number =
        l.number > 0 && l.kind != MenuLineKind::Separator ? QString::number(l.number) : QString();
    const QString text = QStringLiteral("  %1  ").arg(number, 2);
    if (l.kind == MenuLineKind::Separator) return text + QStringLiteral("----");
    if (l.shortcut.isEmpty()) return text + l.prompt;
    return text + l.prompt.leftJustified(promptWidth) + QStringLiteral("  ") + l.shortcut;
}

QString asText(const SuiteMenu& menu) {
    QString out;
    for (const MenuHeading& h : menu.headings) {
        int promptWidth = 0;
        for (const MenuLine& l : h.lines)
            promptWidth = std::max(promptWidth, static_cast<int>(l.prompt.size()));
        out += h.prompt + QLatin1Char('\n');
        for (const MenuLine& l : h.lines) out += lineText(l, promptWidth) + QLatin1Char('\n');
    }
    return out;
}

QJsonObject lineObject(const MenuLine& l) {
    QJsonObject o{{"kind", kindName(l.kind)}};
    // Inserted before the separator returns, so a numbered separator keeps its number in JSON
    // although the text form leaves it out.
    if (l.number > 0) o.insert("line", l.number);
    if (l.kind == MenuLineKind::Separator) return o;
    o.insert("prompt", l.prompt);
    if (!l.programCode.isEmpty()) o.insert("program", l.programCode);
    if (!l.accessKey.isNull()) o.insert("accessKey", QString(l.accessKey));
    if (!l.shortcut.isEmpty()) o.insert("shortcut", l.shortcut);
    return o;
}

QByteArray asJson(const SuiteMenu& menu) {
    QJsonArray headings;
    for (const MenuHeading& h : menu.headings) {
        QJsonArray lines;
        for (const MenuLine& l : h.lines) lines.append(lineObject(l));
        QJsonObject o{{"heading", h.prompt}, {"padname", h.padname}, {"lines", lines}};
        if (!h.listName.isEmpty()) o.insert("list", h.listName);
        headings.append(o);
    }
    return QJsonDocument(QJsonObject{{"headings", headings}}).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

int runSuiteMenu(const Host& host, const SuiteRequest& options) {
    ConsoleDialogs dialogs;
    auto program = Database::open(host.programFolder);
    const SuiteMenu menu = DoOtherMenu(*program, dialogs, host, !desktopCalculator().isEmpty());
    std::fputs(options.isSet(QStringLiteral("json")) ? asJson(menu).constData()
                                                     : terminalUtf8(asText(menu)).constData(),
               stdout);
    return ExitCode::Done;
}
