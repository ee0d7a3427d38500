#pragma once

#include <QMenuBar>
#include <QPointer>

#include "library/suite_menu.h"

class Dialogs;
class ProgramLauncher;
class QDialog;

// The suite's menu bar, drawn from the menu model: a menu per heading, an action per line,
// each named after its list and line number ("PopTools_5") so that the lines keep their
// numbers whichever exist. A chosen line goes to choice(); the Edit heading works on the
// widget with the focus through Qt's own editing slots, the calendar line opens a
// QCalendarWidget and the calculator line the desktop's calculator.
class SuiteMenuBar : public QMenuBar {
    Q_OBJECT
public:
    SuiteMenuBar(const SuiteMenu& menu, ProgramLauncher& launcher, Dialogs& dialogs,
                 QWidget* parent = nullptr);

signals:
    // The Exit line was chosen and the open screens may close: the menu ends.
    void exitAllowed();

private:
    void addLine(QMenu& menu, const MenuHeading& heading, const MenuLine& line);
    void showCalendar();

    ProgramLauncher& launcher_;
    Dialogs& dialogs_;
    QPointer<QDialog> calendar_;
};
