#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

// How the balloon's picture, drawn with its tail at the top-left corner, is turned.
enum class PictureTurn { AsDrawn, FlipLeftRight, FlipTopBottom, HalfTurn };

// Where a help balloon goes beside its control and how its picture is turned, in the
// coordinates of the screen that holds the control.
struct BalloonPlacement {
    QPoint topLeft;
    PictureTurn turn = PictureTurn::AsDrawn;
    // The tail is at the bottom: the text and the shape move up, into the body of the balloon.
    bool textMoved = false;
};

// The text box and the shape of a balloon whose tail is at the bottom, from its top.
constexpr int MovedTextTop = 20;
constexpr int MovedShapeTop = 10;

// The placement for a placement code (compared exactly; an unknown code places as "TL"), the
// control's rectangle on the screen and the balloon's size.
BalloonPlacement placeBalloon(const QString& code, const QRect& control, const QSize& balloon);

// The turn as the mirrorings that make it: a half turn mirrors both ways.
Qt::Orientations flipsOf(PictureTurn turn);
