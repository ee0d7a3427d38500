/*
 * Styles a label as a link and emits clicked() when the left button is released over it.
 */
#include "screens/kit/link_label.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing after dragging off the label does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
