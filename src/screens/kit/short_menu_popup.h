#pragma once

#include <functional>

#include "core/short_menu.h"

class QWidget;

// A right-click on the control opens the menu the model gives for it, at the mouse pointer:
// one line per entry, its access key underlined, disabled lines greyed. The chosen line's
// action runs through `run` (the screen's error trap).
void attachShortMenu(QWidget& control, std::function<ShortMenu()> menu,
                     std::function<void(const std::function<void()>&)> run);
