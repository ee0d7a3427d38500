#pragma once

#include <QSize>
#include <optional>

class QWidget;

// Keeps a window, frame and all, inside the available area of its screen, at any scale factor:
// a window whose controls do not fit is drawn in a smaller font, down to one that still reads,
// and has its controls put in a scroll area when even that does not fit; a window larger than
// the area is made as large as the area, and a window placed partly outside it is moved in.
// `wanted` is the size the window was given (the one stored for the person), if any. Where the
// window system places windows itself (Wayland), only the size applies.
void fitIntoScreen(QWidget& window, std::optional<QSize> wanted);
