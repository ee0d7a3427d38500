#pragma once

#include <QString>

// The desktop's calculator program, as the search path finds it; empty when none is installed.
QString desktopCalculator();
