#include "cli/text_table.h"

#include <algorithm>

#include "core/terminal_text.h"
#include "core/csv.h"

namespace {

QString alignedLine(const TextTable& t, const QStringList& cells, const QList<int>& widths) {
    QStringList out;
    for (int c = 0; c < cells.size(); ++c)
        out << (t.numeric[c] ? cells[c].rightJustified(widths[c]) : cells[c].leftJustified(widths[c]));
    // Padding on a left-aligned last column would leave blanks at the line's end, so they are cut
    // afterwards.
    QString line = out.join(QLatin1String("  "));
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    return line + QLatin1Char('\n');
}

// The cells as a terminal shows them, so that the columns line up as they are seen.
QStringList shown(const QStringList& cells) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells) out << terminalText(c);
    return out;
}

}  // namespace

QString asCsv(const TextTable& t) {
    QString out = csvLine(t.columns);
    for (const QStringList& row : t.rows) out += csvLine(shown(row));
    return out;
}

QString asText(const TextTable& shownAsStored) {
    TextTable t = shownAsStored;
    for (QStringList& row : t.rows) row = shown(row);
    QList<int> widths;
    for (const QString& c : t.columns) widths << c.size();
    for (const QStringList& row : t.rows)
        for (int c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], static_cast<int>(row[c].size()));
    QString out = alignedLine(t, t.columns, widths);
    for (const QStringList& row : t.rows) out += alignedLine(t, row, widths);
    if (t.rows.empty()) out += QStringLiteral("(none)\n");
    return out;
}
