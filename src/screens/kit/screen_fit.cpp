#include "screens/kit/screen_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

constexpr const char* ScrollAreaName = "qt_fit_scrollarea";

// The frame the window manager draws around a window. Before a window is first mapped Qt does
// not know it, so the last one seen stands in, else a title bar and a thin border.
QMargins frameMargins(const QWidget& window) {
    static QMargins lastSeen;
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    if (frame != inside) {
        lastSeen = QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                            frame.right() - inside.right(), frame.bottom() - inside.bottom());
        return lastSeen;
    }
    if (!lastSeen.isNull()) return lastSeen;
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(4, titleBar + 4, 4, 4);
}

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's layout and the controls it places move into a scroll area that fills the window;
// controls outside the layout (the window shade, a balloon) stay where they are.
void scrollContents(QWidget& window) {
    if (window.findChild<QScrollArea*>(QLatin1String(ScrollAreaName), Qt::FindDirectChildrenOnly)) return;
    QLayout* layout = window.layout();
    if (!layout) return;
    auto* contents = new QWidget;
    contents->setLayout(layout);  // takes the layout, and the controls it places, off the window
    auto* area = new QScrollArea(&window);
    area->setObjectName(QLatin1String(ScrollAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    area->lower();  // under the window shade
}

QSize neededSize(QWidget& window) {
    QLayout* layout = window.layout();
    if (!layout) return window.minimumSizeHint();
    layout->invalidate();
    layout->activate();
    return layout->totalMinimumSize();
}

bool fits(const QSize& needed, const QSize& room) {
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Every font of the window a point smaller, unless it is as small as still reads: the window's
// own, which the controls take, and those that controls were given (a fixed-pitch list, a bold
// heading). False when none could shrink.
bool shrinkFonts(QWidget& window) {
    constexpr int SmallestReadable = 7;
    QList<QWidget*> widgets{&window};
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetFont) && (w->font().resolveMask() & QFont::SizeResolved)) widgets << w;
    bool shrunk = false;
    for (QWidget* w : widgets) {
        QFont font = w->font();
        if (font.pointSize() <= SmallestReadable) continue;
        font.setPointSize(font.pointSize() - 1);
        w->setFont(font);
        shrunk = true;
    }
    return shrunk;
}

// As wide as the scrolled controls and their vertical scroll bar, so that only the height
// scrolls where the width fits; as high as they are, which the room then bounds.
QSize scrolledSize(QWidget& window) {
    auto* area = window.findChild<QScrollArea*>(QLatin1String(ScrollAreaName), Qt::FindDirectChildrenOnly);
    if (!area || !area->widget()) return {};
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    return area->widget()->minimumSizeHint().expandedTo(area->widget()->sizeHint()) + QSize(bar + 2, 0);
}

}  // namespace

void fitIntoScreen(QWidget& window, std::optional<QSize> wanted) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    const QMargins frame = frameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    bool shrunk = false;
    while (!fits(neededSize(window), room) && shrinkFonts(window)) shrunk = true;
    const bool scrolled = !fits(neededSize(window), room);
    if (scrolled) scrollContents(window);
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height())
        window.setMinimumSize(std::min(window.minimumWidth(), room.width()),
                              std::min(window.minimumHeight(), room.height()));
    // The size it was given, else the one its controls ask for in the fonts they now have.
    const QSize size = (wanted   ? *wanted
                        : shrunk ? window.sizeHint()
                                 : window.size())
                           .expandedTo(window.minimumSize())
                           .expandedTo(scrolled ? scrolledSize(window) : QSize())
                           .boundedTo(room);
    if (size != window.size()) window.resize(size);
    if (!window.testAttribute(Qt::WA_Moved)) return;
    const QSize outside = size.grownBy(frame);
    const QPoint corner(std::clamp(window.x(), area.left(), area.right() + 1 - outside.width()),
                        std::clamp(window.y(), area.top(), area.bottom() + 1 - outside.height()));
    if (corner != window.pos()) window.move(corner);
}
