#include "screens/kit/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    // The transparent border keeps the label's size when the focus frame is drawn.
    setStyleSheet(
        QStringLiteral("LinkLabel { color: palette(link); text-decoration: underline; "
                       "border: 1px solid transparent; } "
                       "LinkLabel:focus { border: 1px dotted palette(highlight); }"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const bool clicks =
        event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (!clicks) return QLabel::keyPressEvent(event);
    event->accept();
    emit clicked();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing after dragging off the label does not count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
