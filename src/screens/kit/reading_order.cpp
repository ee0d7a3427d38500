#include "screens/kit/reading_order.h"

#include <QRect>
#include <QWidget>
#include <algorithm>

namespace {

QRect placeIn(const QWidget& window, const QWidget& w) {
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

}  // namespace

QList<QWidget*> inReadingOrder(const QWidget& window, QList<QWidget*> widgets) {
    auto top = [&](const QWidget* w) { return placeIn(window, *w).top(); };
    auto left = [&](const QWidget* w) { return placeIn(window, *w).left(); };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&](const QWidget* a, const QWidget* b) { return top(a) < top(b); });
    QList<QWidget*> out;
    for (qsizetype row = 0; row < widgets.size();) {
        const QRect first = placeIn(window, *widgets[row]);
        const int rowMiddle = first.top() + first.height() / 2;
        qsizetype end = row + 1;
        while (end < widgets.size() && top(widgets[end]) < rowMiddle) ++end;
        QList<QWidget*> cells = widgets.mid(row, end - row);
        std::stable_sort(cells.begin(), cells.end(),
                         [&](const QWidget* a, const QWidget* b) { return left(a) < left(b); });
        out += cells;
        row = end;
    }
    return out;
}
