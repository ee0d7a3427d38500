#pragma once

#include <QString>

class QWidget;

// Gives every tab stop of a window, and its language flag, a name that a screen reader reads:
// a captioned control is named by its caption already; a box is named after the label that
// names it (its buddy) or stands beside it (to its left, else above it), else after its tooltip,
// else after its object name made readable. A name the screen set itself is left alone; the
// names given here follow the labels when they change (another language).
void nameControls(const QWidget& window);

// "cmdGetFile" reads "Get file", "ProgressNotes" "Progress notes".
QString readableName(const QString& objectName);
