#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "services/balloon_placement.h"

struct ControlBalloon;
struct Host;

// Where a screen's help balloon is drawn: the balloon widget of the screens, a recording in tests.
class BalloonView {
public:
    virtual ~BalloonView() = default;
    // The size of the balloon class, which the placement needs.
    virtual QSize balloonSize() const = 0;
    virtual void showBalloon(const QString& text, const BalloonPlacement& placement) = 0;
    virtual void removeBalloon() = 0;
};

// The help balloons of one screen: at most one at a time, named in objBalloon while it shows.
class HelpBalloons {
public:
    // The object name of the balloon on its screen.
    static const QString& balloonName();

    HelpBalloons(const Host& host, BalloonView& view);
    ~HelpBalloons();
    HelpBalloons(const HelpBalloons&) = delete;
    HelpBalloons& operator=(const HelpBalloons&) = delete;

    // The mouse entered the balloon's control: `control` is its rectangle on the screen,
    // `boxTicked` the screen's "Show Help Balloons" box. A disabled control shows none.
    void entered(const ControlBalloon& balloon, const QRect& control, bool enabled, bool boxTicked);

    // showHelpballoon: a balloon still showing goes first, so that it can never be left behind.
    void showHelpballoon(const QRect& control, const QString& callcode, bool show, const QString& placement);
    // burstBalloon: removes the balloon, if one shows.
    void burstBalloon();

    const QString& objBalloon() const { return objBalloon_; }

private:
    const Host& host_;
    BalloonView& view_;
    QString objBalloon_;
};

// getBalloonStatus, for the suite's screens that keep their balloon choice per screen in the
// table balloons rather than per user: the screen's showBalloons and objBalloon as they start
// (false, empty) and its "Show Help Balloons" box, ticked when the screen's record says so.
struct BalloonStatus {
    bool showBalloons = false;
    QString objBalloon;
    bool boxTicked = false;
};
BalloonStatus getBalloonStatus(const QString& programFolder, const QString& screenName);
