#pragma once

#include <QList>

class QWidget;

// The controls of a window that Tab stops at, in the window's reading order: a part of a
// compound control (the box of a spinner, the view of a list) is its control's, and a scroll
// area holding the window's controls is no stop.
QList<QWidget*> tabStops(const QWidget& window);
// Chains the window's tab stops in that order.
void orderTabs(const QWidget& window);
