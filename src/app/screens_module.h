#pragma once

#include <QString>

#include "cli/command_line.h"

// The screens are a module of their own (bs419-screens.so) that only a run with screens loads:
// a headless command starts without Qt Widgets, Gui and Print Support and the dozens of
// libraries below them, whose loading took most of a short command's start.

// The module's one entry: the start screen, then the main import screen for the rest of the run;
// returns the exit code.
using RunScreens = int (*)(int argc, char** argv, const HostOptions& options, const QString& file);
inline constexpr const char* RunScreensSymbol = "bs419RunScreens";
inline constexpr const char* ScreensModuleName = "bs419-screens.so";
