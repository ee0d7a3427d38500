#pragma once

#include <QString>

#include "core/dialogs.h"

class QifLines;

// The line the viewer opens on: the n-th live line that contains the text (ignoring case),
// the first live line for an empty text, or rowCount() + 1 (past the last line) when fewer
// than n lines contain it or n is below 1.
int findOccurrence(const QifLines& lines, const QString& text, int n);

// A read-only browse window over the live lines, opening on the given row (a row number of
// the file, or past the last line).
BrowseTable qifBrowseTable(const QifLines& lines, int currentRow);
