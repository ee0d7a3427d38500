/*
 * Covers a window with a half-transparent black, alpha 96 of 255, and follows its size through an
 * event filter.
 */
#include "screens/kit/shade_widget.h"

#include <QEvent>
#include <QPainter>

ShadeWidget::ShadeWidget(QWidget& window) : QWidget(&window) {
    setObjectName(QStringLiteral("lbImage"));
    hide();
    window.installEventFilter(this);
}

// The window grew or shrank: so does the shade.
bool ShadeWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void ShadeWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setGeometry(parentWidget()->rect());
    // Controls made after the shade would otherwise lie above it.
    raise();
}

void ShadeWidget::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 96)); }
