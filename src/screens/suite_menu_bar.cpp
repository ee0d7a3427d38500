#include "screens/suite_menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QMenu>
#include <QProcess>
#include <QVBoxLayout>

#include "library/desktop_calculator.h"
#include "library/program_launcher.h"

namespace {

// The editing slot of QLineEdit, QTextEdit and QPlainTextEdit a line of the Edit heading calls.
const char* editSlot(MenuLineKind kind) {
    switch (kind) {
        case MenuLineKind::Undo:
            return "undo";
        case MenuLineKind::Cut:
            return "cut";
        case MenuLineKind::Copy:
            return "copy";
        case MenuLineKind::Paste:
            return "paste";
        case MenuLineKind::SelectAll:
            return "selectAll";
        default:
            return nullptr;
    }
}

// The prompt with its access key marked for Qt: "E&xit", "Calendar/&Diary".
QString withAccessKey(const MenuLine& line) {
    QString text = line.prompt;
    // Ampersands of the prompt are doubled before the mark goes in, since Qt would take a single
    // one for an access key: "Profit & Loss" with key L becomes "Profit && &Loss".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (line.accessKey.isNull()) return text;
    // The search is case-sensitive and marks the first match; a key that the prompt lacks leaves
    // the text unmarked.
    const qsizetype at = text.indexOf(line.accessKey);
    return at < 0 ? text : text.insert(at, QLatin1Char('&'));
}

QString actionName(const MenuHeading& heading, const MenuLine& line) {
    if (heading.listName.isEmpty())
        return QStringLiteral("Edit") + line.prompt.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char(' '));
    return QStringLiteral("%1_%2").arg(heading.listName).arg(line.number);
}

}  // namespace

SuiteMenuBar::SuiteMenuBar(const SuiteMenu& menu, ProgramLauncher& launcher, Dialogs& dialogs,
                           QWidget* parent)
    : QMenuBar(parent), launcher_(launcher), dialogs_(dialogs) {
    setObjectName(QStringLiteral("SuiteMenuBar"));
    for (const MenuHeading& heading : menu.headings) {
        QMenu* list = addMenu(heading.prompt);
        list->setObjectName(heading.listName.isEmpty() ? QStringLiteral("PopEdit") : heading.listName);
        for (const MenuLine& line : heading.lines) addLine(*list, heading, line);
    }
}

void SuiteMenuBar::addLine(QMenu& menu, const MenuHeading& heading, const MenuLine& line) {
    if (line.kind == MenuLineKind::Separator) {
        menu.addSeparator();
        return;
    }
    QAction* action = menu.addAction(withAccessKey(line));
    action->setObjectName(actionName(heading, line));
    if (!line.shortcut.isEmpty()) action->setShortcut(QKeySequence(line.shortcut));
    switch (line.kind) {
        case MenuLineKind::Calendar:
            connect(action, &QAction::triggered, this, &SuiteMenuBar::showCalendar);
            return;
        case MenuLineKind::Calculator:
            connect(action, &QAction::triggered, this,
                    [] { QProcess::startDetached(desktopCalculator(), {}); });
            return;
        case MenuLineKind::Find:
        case MenuLineKind::Replace:
            action->setEnabled(false);  // no screen of the suite offers a search of its own yet
            return;
        default:
            break;
    }
    if (const char* slot = editSlot(line.kind)) {
        connect(action, &QAction::triggered, this, [slot] {
            if (QWidget* focus = QApplication::focusWidget()) QMetaObject::invokeMethod(focus, slot);
        });
        return;
    }
    const QString list = heading.listName;
    const int number = line.number;
    connect(action, &QAction::triggered, this, [this, list, number] {
        if (choice(list, number, launcher_, dialogs_) == ChoiceOutcome::Exit) emit exitAllowed();
    });
}

void SuiteMenuBar::showCalendar() {
    // The dialog deletes itself on closing and the QPointer then turns null, so a later call
    // builds a new one; while it is open, the same one is raised.
    if (!calendar_) {
        calendar_ = new QDialog(window());
        calendar_->setObjectName(QStringLiteral("Calendar"));
        calendar_->setWindowTitle(QStringLiteral("Calendar/Diary"));
        calendar_->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(calendar_);
        auto* calendar = new QCalendarWidget(calendar_);
        calendar->setObjectName(QStringLiteral("calendarWidget"));
        layout->addWidget(calendar);
    }
    calendar_->show();
    calendar_->raise();
}
