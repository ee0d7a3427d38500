#include "cli/console_navigator.h"

void ConsoleNavigator::open(ScreenModel& screen) {
    if (const auto script = scripts_.constFind(screen.name()); script != scripts_.constEnd())
        (*script)(screen);
    if (screen.isModal() && !screen.isClosed()) screen.close();
}
