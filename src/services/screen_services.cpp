#include "services/screen_services.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "core/screen_model.h"
#include "core/version.h"
#include "data/caption_store.h"
#include "data/flag_store.h"
#include "data/form_positions.h"
#include "services/font_preference.h"
#include "services/form_geometry.h"
#include "services/screen_protocol.h"
#include "services/screen_window.h"
#include "services/window_shade.h"

namespace {

const QString Flag = QStringLiteral("FLAG");
const QString Shade = QStringLiteral("lbImage");
const QString BalloonBox = QStringLiteral("chkBalloons");

void declareHidden(ScreenState& state, const QString& control) {
    // An existing control is left as it is, so a screen may declare its own before the services
    // do.
    if (!state.has(control)) state.declare(control, {}, false);
}

void setVisible(ScreenModel& screen, const QString& control, bool visible) {
    if (screen.state().has(control)) screen.state().setVisible(control, visible);
}

}  // namespace

bool languageFlagShown(const Host& host) { return host.puShowflag && host.eflag != 0 && host.oflag != 0; }

ScreenServices::ScreenServices(Host& host, Dialogs& dialogs)
    : host_(host), dialogs_(dialogs), pfrms_(host.sysissue) {}

void ScreenServices::loaded(ScreenModel& screen) {
    // Makes the next gain of focus register the screen again instead of trimming the registry.
    screen.formlogged = false;
    declareHidden(screen.state(), Flag);
    if (screenProtocol(screen.name()).shade) declareHidden(screen.state(), Shade);
}

void ScreenServices::opened(ScreenModel& screen, ScreenWindow& window) {
    const ScreenProtocol& protocol = screenProtocol(screen.name());
    const QString name = screen.servicesName();
    resizform(window, name, QStringLiteral("I"), host_, dialogs_);
    if (protocol.balloonBox && screen.state().has(BalloonBox))
        screen.state().setValue(BalloonBox, host_.pShowBalloons ? 1 : 0);
    setVisible(screen, Shade, false);
    rescale(window, host_,
            host_.puchgfont ? FormPositions(host_.programFolder).find(host_.puusercd, name) : std::nullopt);
    setUpLanguage(screen, window);
}

// The screen opens in the host's language; without flags it keeps its design captions.
void ScreenServices::setUpLanguage(ScreenModel& screen, ScreenWindow& window) {
    screen.altlang = host_.PA_altlang;
    const bool shown = languageFlagShown(host_);
    setVisible(screen, Flag, shown);
    if (!shown) return;
    if (screen.altlang) {
        // The screen is put back to English so that the click switches it to the other language,
        // taking flag picture and captions along the same path as a click by the user. Without
        // this step the click would start from the other language.
        screen.altlang = false;
        flagClicked(screen, window);
    } else {
        showflag(window, host_.eflag);
    }
}

void ScreenServices::focused(ScreenModel& screen, RegisteredScreen& registered) {
    const ScreenProtocol& protocol = screenProtocol(screen.name());
    // The first focus appends the screen's row; later ones look for that row and close what lies
    // above it. Registering at each focus would stack up duplicate rows.
    if (!screen.formlogged) {
        pfrms_.addtoformlist(&registered, screen.servicesName());
        screen.formlogged = true;
    } else {
        if (protocol.shadeBeforeTrim) lbImageClick(screen, host_, false);
        // The answer is not used: when the user keeps a changed screen open, the shade and focus
        // steps below still run.
        pfrms_.undoformlist(screen.servicesName(), dialogs_);
        if (!protocol.shadeBeforeTrim) lbImageClick(screen, host_, false);
    }
    screen.activated();
    if (protocol.clearsOffdoing) screen.offdoing.clear();
}

void ScreenServices::closing(ScreenModel& screen, ScreenWindow& window) {
    // The box must reach the host before the geometry is saved, since the same save stores
    // pShowBalloons.
    if (screenProtocol(screen.name()).balloonBox && screen.state().has(BalloonBox))
        host_.pShowBalloons = screen.state().value(BalloonBox) != 0;
    resizform(window, screen.servicesName(), QStringLiteral("C"), host_, dialogs_);
}

void ScreenServices::flagClicked(ScreenModel& screen, ScreenWindow& window) {
    const bool before = screen.altlang;
    screen.flagClicked();
    // The model decides whether a click switches the language; if altlang did not change, flag and
    // captions stay as they are.
    if (screen.altlang == before) return;
    const QString name = screen.servicesName();
    if (!screen.altlang) {
        showflag(window, host_.eflag);
        getcaptions(window, name, QStringLiteral("e"));
        return;
    }
    showflag(window, host_.oflag);
    getcaptions(window, name, QStringLiteral("o"));
    // The version is added only to this screen's other-language caption, after the captions have
    // been applied, so that it extends the caption then in place.
    if (name == QLatin1String("BS419S01"))
        window.setCaption(window.caption() + QLatin1Char(' ') + host_.puVersText + QLatin1Char(' ') +
                          QString::number(ProgramVersion));
}

void ScreenServices::getcaptions(ScreenWindow& window, const QString& screenName, const QString& code) {
    CaptionStore captions(host_.programFolder);
    ::getcaptions(window, screenName, code, wfCaptions_, captions);
}

void ScreenServices::showflag(ScreenWindow& window, int flagno) {
    const std::optional<QByteArray> picture = FlagStore(host_.programFolder).picture(flagno);
    // A record with an empty picture is treated like a missing one, and the flag on display stays.
    if (picture && !picture->isEmpty()) window.showFlagPicture(*picture);
}
