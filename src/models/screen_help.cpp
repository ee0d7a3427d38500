#include "models/screen_help.h"

#include "core/host.h"
#include "core/navigator.h"
#include "core/screen_model.h"
#include "import/import_run.h"
#include "models/guide_options.h"
#include "services/guide_codes.h"
#include "services/user_guide.h"

ScreenHelp::ScreenHelp(ScreenModel& screen, ImportRun& session, ScreenServices& services,
                       Navigator* navigator)
    : screen_(screen), session_(session), services_(services), navigator_(navigator) {}

ScreenHelp::~ScreenHelp() = default;

QString ScreenHelp::guideCode() const { return screenGuideCode(screen_.name()); }

void ScreenHelp::showPage(const QString& code, const QString& which) {
    showUGpage(session_.host(), session_.dialogs(), code, which);
}

void ScreenHelp::guideLinkClicked() { showPage(guideCode(), session_.host().puUserGuid); }

// The on-line guide needs its address (ugRemPath); without it the line would only report an error.
MenuEntry ScreenHelp::onlineEntry(const QString& code) {
    const bool configured = !session_.host().ugRemPath.trimmed().isEmpty();
    return {QStringLiteral("User Guide-Online"), QLatin1Char('U'), configured,
            [this, code] { showPage(code, QStringLiteral("R")); },
            configured ? QString()
                       : QStringLiteral("No address of the on-line User Guide is set on this installation "
                                        "(ugRemPath in host.ini)")};
}

ShortMenu ScreenHelp::guideLinkMenu() {
    return {
        onlineEntry(guideCode()),
        {},
        {QStringLiteral("User Guide-Local"), QLatin1Char('U'), true,
         [this] { showPage(guideCode(), QStringLiteral("L")); }},
        {},
        {QStringLiteral("User Guide Options"), QLatin1Char('U'), navigator_ != nullptr,
         [this] { openGuideOptions(); }, QStringLiteral("The User Guide options cannot be opened from here")},
    };
}

ShortMenu ScreenHelp::balloonBoxMenu() {
    return {
        onlineEntry(BalloonBoxGuideCode),
        {QStringLiteral("User Guide-Local"), QLatin1Char('U'), true,
         [this] { showPage(BalloonBoxGuideCode, QStringLiteral("L")); }},
    };
}

void ScreenHelp::openGuideOptions() {
    if (!navigator_) return;
    if (options_ && !options_->isClosed()) options_->close();
    if (session_.host().windowshade.value_or(false) && screen_.state().has(QStringLiteral("lbImage")))
        screen_.state().setVisible(QStringLiteral("lbImage"), true);
    screen_.offdoing = QStringLiteral("UGOPTS");
    options_ = std::make_unique<GuideOptions>(session_, services_, *navigator_);
    options_->open();
    navigator_->open(*options_);
}
