#include "screens/kit/keyboard_access.h"

#include <QEvent>
#include <QWidget>

#include "core/screen_state.h"
#include "screens/kit/access_keys.h"
#include "screens/kit/accessible_names.h"
#include "screens/kit/tab_order.h"

KeyboardAccess::KeyboardAccess(QWidget& window, ScreenState* state) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("bs419KeyboardAccess"));
    window_.installEventFilter(this);
    // Connected after the state mirror, so that the captions are copied by the time this runs.
    if (state) connect(state, &ScreenState::changed, this, [this] { assignAccessKeys(window_, false); });
}

KeyboardAccess* KeyboardAccess::of(QWidget& window) {
    return dynamic_cast<KeyboardAccess*>(
        window.findChild<QObject*>(QStringLiteral("bs419KeyboardAccess"), Qt::FindDirectChildrenOnly));
}

void KeyboardAccess::windowShown(QWidget& window, ScreenState* state) {
    KeyboardAccess* access = of(window);
    if (!access) access = new KeyboardAccess(window, state);
    assignAccessKeys(window, false);
    access->layoutChanged();
}

void KeyboardAccess::languageSwitched(QWidget& window) {
    assignAccessKeys(window, true);
    if (KeyboardAccess* access = of(window)) access->layoutChanged();
}

void KeyboardAccess::layoutChanged() {
    orderTabs(window_);
    nameControls(window_);
}

// The window's layout has placed its controls by the time its filters see the request.
bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::LayoutRequest && window_.isVisible()) layoutChanged();
    return false;
}
