#pragma once

#include <QWidget>

// lbImage, the window shade: while shown it lies over the whole of its window, dimming it, and
// keeps the mouse off the controls beneath.
class ShadeWidget : public QWidget {
public:
    explicit ShadeWidget(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
