#include "import/intake/qif_viewer.h"

#include <memory>
#include <vector>

#include "import/intake/qif_lines.h"

int findOccurrence(const QifLines& lines, const QString& text, int n) {
    const QString wanted = text.trimmed();
    const int past = lines.rowCount() + 1;
    if (wanted.isEmpty()) return lines.firstLive();
    if (n < 1) return past;
    int seen = 0;
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        // A row counts once, however often it holds the text.
        if (lines.text(row).contains(wanted, Qt::CaseInsensitive) && ++seen == n) return row;
    }
    return past;
}

BrowseTable qifBrowseTable(const QifLines& lines, int currentRow) {
    auto live = std::make_shared<std::vector<int>>();
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1))
        live->push_back(row);
    BrowseTable t;
    t.title = QStringLiteral("qifdata");
    t.columns = {QStringLiteral("Line"), QStringLiteral("qdata")};
    t.rowCount = static_cast<int>(live->size());
    t.cell = [&lines, live](int r, int c) {
        const int row = (*live)[r];
        return c == 0 ? QString::number(row) : lines.text(row);
    };
    t.currentRow = static_cast<int>(std::lower_bound(live->begin(), live->end(), currentRow) - live->begin());
    return t;
}
