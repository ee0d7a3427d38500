#include "screens/kit/tab_order.h"

#include <QScrollArea>
#include <QWidget>

#include "screens/kit/reading_order.h"

namespace {

bool takesTab(const QWidget& w) {
    return (w.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w.focusProxy() &&
           !qobject_cast<const QScrollArea*>(&w);
}

bool insideAnotherStop(const QWidget& window, const QWidget& w) {
    for (const QWidget* up = w.parentWidget(); up && up != &window; up = up->parentWidget())
        if (takesTab(*up)) return true;
    return false;
}

}  // namespace

QList<QWidget*> tabStops(const QWidget& window) {
    QList<QWidget*> stops;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!w->isWindow() && takesTab(*w) && !insideAnotherStop(window, *w)) stops << w;
    return inReadingOrder(window, stops);
}

void orderTabs(const QWidget& window) {
    const QList<QWidget*> stops = tabStops(window);
    for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}
