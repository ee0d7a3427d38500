#pragma once

#include <QString>
#include <vector>

// What turns a control's balloon on: the screen's "Show Help Balloons" box, or the host value
// pShowBalloons on a screen without the box.
enum class BalloonSwitch { Box, ShowBalloons };

// The events besides the mouse leaving that remove a control's balloon.
enum BalloonBurst {
    BurstOnLeave = 0,
    BurstOnMouseDown = 1,
    BurstOnRightClick = 2,
    BurstOnClick = 4,
};

// The help balloon of one control: its text's call code in messages and where it goes.
struct ControlBalloon {
    QString control;
    QString callcode;
    QString placement;
    BalloonSwitch on = BalloonSwitch::Box;
    int burst = BurstOnMouseDown;
};

// The balloons of a screen, by screen code; none for a screen without balloons.
const std::vector<ControlBalloon>& balloonsOf(const QString& screen);

// The name of the screen's "Show Help Balloons" box.
inline const QString BalloonBox = QStringLiteral("chkBalloons");
