#pragma once

#include <functional>

#include "core/short_menu.h"

class QWidget;

// A right-click on the control opens the menu the model gives for it, at the mouse pointer:
// one line per entry, its access key underlined, disabled lines greyed.
void attachShortMenu(QWidget& control, std::function<ShortMenu()> menu);
