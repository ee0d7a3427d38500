#pragma once

#include <QPoint>
#include <QString>

// The message panel a screen of the suite carries for showExamps: an edit box `mesage`, a label
// `lblmsg` over it and a shape `shapemsg` behind both. The Qt screens' kit supplies it over the
// widgets; tests over a fake.
class ExamplePanel {
public:
    virtual ~ExamplePanel() = default;
    virtual void setMesage(const QString& text) = 0;
    virtual int lblmsgHeight() const = 0;
    // Moves the named part ("shapemsg", "lblmsg" or "mesage") with its top-left corner at `at`.
    virtual void place(const QString& part, const QPoint& at) = 0;
    // Shows or hides the three parts.
    virtual void setShown(bool shown) = 0;
};

// showExamps: with `show` and a message under `callcode`, the panel shows the message's English
// text, trimmed, its shape at (top, left), its label at (top + 2, left + 4) and the box just
// below the label; otherwise the panel is hidden.
void showExamps(ExamplePanel& objthisform, bool show, int top, int left, const QString& callcode,
                const QString& programFolder);
