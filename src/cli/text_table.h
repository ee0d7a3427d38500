#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Rows for the terminal: aligned columns for a person, comma-separated values for a script.
struct TextTable {
    QStringList columns;
    QList<bool> numeric;  // right-aligned in the readable form
    std::vector<QStringList> rows;
};

// Aligned columns under a heading; "(none)" under it when there is no row. Both forms show the
// control characters of a cell (terminal_text.h).
QString asText(const TextTable& table);
QString asCsv(const TextTable& table);
