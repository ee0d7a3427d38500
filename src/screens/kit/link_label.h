#pragma once

#include <QLabel>

// A label that reads and works as a link: underlined in the link colour, a pointing hand, and
// clicked() on a left click. The User Guide links of the screens are these.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
