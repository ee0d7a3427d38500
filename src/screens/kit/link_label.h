#pragma once

#include <QLabel>

// A label that reads and works as a link: underlined in the link colour, a pointing hand, and
// clicked() on a left click, or on Space or Enter when it has the focus (Tab reaches it). The User Guide
// links of the screens are these.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
