#pragma once

#include <QList>

class QWidget;

// The widgets as a person reads the window: row by row from the top, each row from the left.
// Widgets whose tops lie above the middle of a row's first widget are in that row.
QList<QWidget*> inReadingOrder(const QWidget& window, QList<QWidget*> widgets);
