#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

// The help balloon: a speech balloon holding a short text, shown beside a control with its
// tail pointing at it. It is a window of its own, above the screen, shown like a tool tip: it
// never takes the keyboard focus or the mouse, so the control under the pointer keeps both.
// Its parts: Image1 the picture, balloontxt the text, Shape1 a rule above the text.
//
// helpballoontl is drawn with the tail at its top-left corner; turn() mirrors it to put the
// tail at any corner. helpballoonbl is drawn with the tail at the bottom-left.
class helpballoontl : public QWidget {
    Q_OBJECT
public:
    // `screen` owns the balloon, which goes with it.
    explicit helpballoontl(QWidget* screen);

    // The size of every balloon.
    static QSize classSize();
    // Where the text box and the rule stand below the picture's top when the tail is at the top.
    static constexpr int TextTop = 32;
    static constexpr int ShapeTop = 24;

    void setText(const QString& text);
    QString text() const;

    // Mirrors the picture: Qt::Horizontal left to right, Qt::Vertical top to bottom, both a
    // half turn.
    void turn(Qt::Orientations flips);
    // Puts the text box and the rule at these heights below the picture's top.
    void placeText(int textTop, int shapeTop);

    // The corner the tail is at after the turn, in the balloon's own coordinates.
    QPoint tailTip() const;
    bool tailAtTop() const;

protected:
    helpballoontl(QWidget* screen, Qt::Orientations drawn, int textTop, int shapeTop);

private:
    class Picture;
    Qt::Orientations tail() const { return drawn_ ^ flips_; }
    void maskToTheShape();

    Qt::Orientations drawn_;
    Qt::Orientations flips_;
    Picture* picture_;
    QLabel* text_;
    QFrame* shape_;
};

class helpballoonbl : public helpballoontl {
    Q_OBJECT
public:
    explicit helpballoonbl(QWidget* screen);
};
