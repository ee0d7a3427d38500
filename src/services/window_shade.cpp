/*
 * Shows or hides a screen's lbImage, provided the host's windowshade is set and true.
 */
#include "services/window_shade.h"

#include "core/host.h"
#include "core/screen_model.h"

void lbImageClick(ScreenModel& screen, const Host& host, bool cover) {
    if (!host.windowshade.value_or(false) || !screen.state().has(QStringLiteral("lbImage"))) return;
    screen.state().setVisible(QStringLiteral("lbImage"), cover);
}
