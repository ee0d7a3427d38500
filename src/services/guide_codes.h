#pragma once

#include <QString>

// The User Guide code of a screen's "User Guide (for this screen)" link; empty for a screen
// without one.
QString screenGuideCode(const QString& screen);

// The User Guide code of a help message: "UG" and the call code without its first two
// characters ("BS419S0202" gives "UG419S0202").
QString messageGuideCode(const QString& callcode);

// The User Guide code that the "Show Help Balloons" box's menu opens.
inline const QString BalloonBoxGuideCode = QStringLiteral("chkBALLOON");
