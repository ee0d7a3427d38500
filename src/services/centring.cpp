#include "services/centring.h"

#include <QRect>
#include <cmath>

#include "core/host.h"
#include "services/font_preference.h"
#include "services/screen_window.h"

namespace {

constexpr double DesignWidth = 765;
constexpr double DesignHeight = 484;

double widthRatio(const Host& host) { return host.scrwidth / DesignWidth; }

// Scales the screen to the screen area; its placement afterwards.
QRect scale(ScreenWindow& screen, const Host& host) {
    QRect placement = screen.placement();
    // The width alone decides, and a window is never scaled on an area 765 pixels wide or less. On
    // 1024 by 768 the ratios are about 1.34 and 1.59, so a window of 400 by 300 becomes 535 by
    // 476.
    if (widthRatio(host) <= 1) return placement;
    const double heightRatio = host.scrheight / DesignHeight;
    placement.setSize(QSize(static_cast<int>(std::lround(placement.width() * widthRatio(host))),
                            static_cast<int>(std::lround(placement.height() * heightRatio))));
    screen.place(placement);
    const FontInForce font = hostFont(host);
    for (const auto& control : screen.controls()) resizeme(*control, font);
    return placement;
}

void moveTo(ScreenWindow& screen, QRect placement, int left, int top) {
    placement.moveTopLeft(QPoint(left, top));
    screen.place(placement);
}

void centreOnScreenArea(ScreenWindow& screen, const QRect& placement, const Host& host) {
    moveTo(screen, placement, (host.scrwidth - placement.width()) / 2,
           (host.scrheight - placement.height()) / 2);
}

}  // namespace

void setCentre(ScreenWindow& screen, const Host& host) {
    centreOnScreenArea(screen, scale(screen, host), host);
}

void setCentreofParent(const ScreenWindow& parent, ScreenWindow& child, const Host& host) {
    const QRect around = parent.placement();
    // Must be read before scale(), which resizes the child; the size afterwards serves only for
    // the centring.
    const QSize before = child.placement().size();
    const QRect placement = scale(child, host);
    if (before.width() < around.width() && before.height() < around.height())
        moveTo(child, placement, around.left() + (around.width() - placement.width()) / 2,
               around.top() + (around.height() - placement.height()) / 2);
    else
        centreOnScreenArea(child, placement, host);
}

void setTOPandLEFT(const ScreenWindow& parent, ScreenWindow& child, const Host& host) {
    const QRect corner = parent.placement();
    const QRect placement = scale(child, host);
    // A parent at left 100 and 800 wide with a child 300 wide gives 100 + 500 - 5 = 595, so the
    // child ends 5 pixels short of the parent's right edge.
    moveTo(child, placement, corner.left() + (corner.width() - placement.width()) - 5,
           corner.top() + (corner.height() - placement.height()) - 5);
}

void setAbsTopandleft(ScreenWindow& screen, const Host& host) {
    QRect placement = scale(screen, host);
    if (widthRatio(host) <= 1) return;
    const int left = host.scrwidth - placement.width() - 5;
    const int top = host.scrheight - placement.height() - 5;
    // Each direction is judged by itself: where the window does not fit with its margin, it keeps
    // its present position in that direction.
    if (left >= 0) placement.moveLeft(left);
    if (top >= 0) placement.moveTop(top);
    screen.place(placement);
}
