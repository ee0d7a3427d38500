#include "services/balloon_placement.h"

// The control's edges: its right is left + width and its bottom top + height, the first pixel
// beside it, so that a balloon placed there touches the control without covering it.
BalloonPlacement placeBalloon(const QString& code, const QRect& control, const QSize& balloon) {
    const int left = control.x();
    const int right = control.x() + control.width();
    const int top = control.y();
    const int bottom = control.y() + control.height();
    const int w = balloon.width();
    const int h = balloon.height();
    if (code == QLatin1String("BR")) return {{left - w, top - h}, PictureTurn::HalfTurn, true};
    if (code == QLatin1String("BL")) return {{right, top - h}, PictureTurn::FlipTopBottom, true};
    if (code == QLatin1String("BLL")) return {{left, top - h}, PictureTurn::FlipTopBottom, true};
    if (code == QLatin1String("TR")) return {{left - w, bottom}, PictureTurn::FlipLeftRight, false};
    if (code == QLatin1String("TRT")) return {{left - w, top}, PictureTurn::FlipLeftRight, false};
    if (code == QLatin1String("TLL")) return {{left, bottom}, PictureTurn::AsDrawn, false};
    return {{right, bottom}, PictureTurn::AsDrawn, false};
}

Qt::Orientations flipsOf(PictureTurn turn) {
    switch (turn) {
        case PictureTurn::AsDrawn:
            return {};
        case PictureTurn::FlipLeftRight:
            return Qt::Horizontal;
        case PictureTurn::FlipTopBottom:
            return Qt::Vertical;
        case PictureTurn::HalfTurn:
            return Qt::Horizontal | Qt::Vertical;
    }
    return {};
}
