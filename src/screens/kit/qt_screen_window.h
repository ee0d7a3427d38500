#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "services/screen_window.h"

// A Qt window as the screen services see it. The controls placed on the screen are its named
// widgets, in the order they were made; a widget without a name (a layout helper) is looked
// through. An option group is a widget holding a QButtonGroup of radio buttons (a command group
// of other buttons); other named widgets that the group's box lays out beside its buttons
// belong to the screen, as they would stand on it. A QTabWidget is a page frame.
class QtScreenWindow : public ScreenWindow {
public:
    explicit QtScreenWindow(QWidget& window) : window_(window) {}

    QString caption() const override { return window_.windowTitle(); }
    void setCaption(const QString& caption) override { window_.setWindowTitle(caption); }
    std::vector<std::unique_ptr<ScreenControl>> controls() const override;
    QRect placement() const override;
    void place(const QRect& placement) override;
    Desktop desktop() const override;
    void showFlagPicture(const QByteArray& picture) override;

    // The window moved or changed its size: while it is neither maximised nor full screen, that
    // is its normal placement.
    void windowMovedOrResized();
    // Called once a window being shown has its size: a window that was placed keeps its frame's
    // corner where it was placed, whatever frame the window manager draws.
    void holdFramePosition();
    // The size the screen services gave the window, if they placed it.
    std::optional<QSize> placedSize() const { return placedSize_; }

private:
    bool fillsTheScreen() const;
    void framePositionSeen();

    QWidget& window_;
    QRect normal_;
    std::optional<QPoint> heldCorner_;
    std::optional<QSize> placedSize_;
};

// The controls placed inside `parent` (a window or a page), by the rules above.
std::vector<std::unique_ptr<ScreenControl>> controlsPlacedIn(const QWidget& parent);
