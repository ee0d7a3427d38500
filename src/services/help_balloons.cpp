#include "services/help_balloons.h"

#include "data/balloon_settings.h"

#include "core/host.h"
#include "services/balloon_table.h"
#include "services/help_texts.h"

const QString& HelpBalloons::balloonName() {
    static const QString name = QStringLiteral("KVimg");
    return name;
}

HelpBalloons::HelpBalloons(const Host& host, BalloonView& view) : host_(host), view_(view) {}

HelpBalloons::~HelpBalloons() = default;

void HelpBalloons::entered(const ControlBalloon& balloon, const QRect& control, bool enabled,
                           bool boxTicked) {
    const bool on = balloon.on == BalloonSwitch::Box ? boxTicked : host_.pShowBalloons;
    showHelpballoon(control, balloon.callcode, on && enabled, balloon.placement);
}

void HelpBalloons::showHelpballoon(const QRect& control, const QString& callcode, bool show,
                                   const QString& placement) {
    burstBalloon();
    if (!show) return;
    const QString text = balloonText(host_, callcode);
    const BalloonPlacement where = placeBalloon(placement, control, view_.balloonSize());
    objBalloon_ = balloonName();
    view_.showBalloon(text.trimmed(), where);
}

void HelpBalloons::burstBalloon() {
    if (objBalloon_.isEmpty()) return;
    view_.removeBalloon();
    objBalloon_.clear();
}

BalloonStatus getBalloonStatus(const QString& programFolder, const QString& screenName) {
    BalloonStatus status;
    status.boxTicked = BalloonSettings(programFolder).showthem(screenName).value_or(false);
    return status;
}
