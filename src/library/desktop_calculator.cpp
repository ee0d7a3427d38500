#include "library/desktop_calculator.h"

#include <QStandardPaths>

QString desktopCalculator() {
    // The calculators of the common desktops, the desktop's own first.
    static const char* const programs[] = {"gnome-calculator", "kcalc",      "qalculate-qt", "qalculate-gtk",
                                           "mate-calc",        "galculator", "xcalc"};
    for (const char* name : programs) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}
