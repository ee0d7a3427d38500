#include "screens/kit/screen_help_attachment.h"

#include <QShortcut>

#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "claslibs/help_balloon.h"
#include "core/host.h"
#include "core/screen_model.h"
#include "import/import_run.h"
#include "models/screen_help.h"
#include "screens/kit/link_label.h"
#include "screens/kit/short_menu_popup.h"
#include "services/balloon_table.h"
#include "services/help_balloons.h"

// The balloon as the class library draws it, placed on the desktop where the placement puts
// it on the screen.
class ScreenHelpAttachment::View : public BalloonView {
public:
    explicit View(QWidget& window) : window_(window) {}
    ~View() override { removeBalloon(); }

    QSize balloonSize() const override { return helpballoontl::classSize(); }

    void showBalloon(const QString& text, const BalloonPlacement& placement) override {
        // The earlier balloon goes first, so the view has one balloon at most.
        removeBalloon();
        balloon_ = new helpballoontl(&window_);
        balloon_->setObjectName(HelpBalloons::balloonName());
        balloon_->turn(flipsOf(placement.turn));
        if (placement.textMoved) balloon_->placeText(MovedTextTop, MovedShapeTop);
        balloon_->setText(text);
        balloon_->move(window_.mapToGlobal(placement.topLeft));
        balloon_->show();
    }

    // The balloon is a child of the window and may have been deleted with it; the QPointer is then
    // null, and deleting null does nothing.
    void removeBalloon() override { delete balloon_.data(); }

private:
    QWidget& window_;
    QPointer<helpballoontl> balloon_;
};

ScreenHelpAttachment::ScreenHelpAttachment(QWidget& window, ScreenModel& model, ImportRun& session,
                                           ScreenServices& services, Runner run)
    : QObject(&window),
      window_(window),
      model_(model),
      session_(session),
      run_(std::move(run)),
      view_(std::make_unique<View>(window)),
      balloons_(std::make_unique<HelpBalloons>(session.host(), *view_)),
      help_(std::make_unique<ScreenHelp>(model, session, services, nullptr)) {
    window_.installEventFilter(this);
    attachBalloons();
    attachBalloonBox();
    attachGuideLink();
}

ScreenHelpAttachment::~ScreenHelpAttachment() { window_.removeEventFilter(this); }

void ScreenHelpAttachment::setNavigator(Navigator* navigator) { help_->setNavigator(navigator); }

void ScreenHelpAttachment::attachBalloons() {
    for (const ControlBalloon& entry : balloonsOf(model_.name())) {
        QWidget* control = window_.findChild<QWidget*>(entry.control);
        if (!control) continue;
        // The address of the table entry is kept, so the entries must stay in place as long as
        // this object lives. If two entries name the same control, the later one replaces the
        // earlier.
        balloonsByControl_.insert(control, &entry);
        control->installEventFilter(this);
    }
}

// The box starts from pShowBalloons and gives each change back to it; switched off, it takes
// a balloon that shows away with it.
void ScreenHelpAttachment::attachBalloonBox() {
    auto* box = window_.findChild<QCheckBox*>(BalloonBox);
    if (!box || !model_.state().has(BalloonBox)) return;
    model_.state().setValue(BalloonBox, session_.host().pShowBalloons ? 1 : 0);
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        run_([&] {
            model_.state().setValue(BalloonBox, on ? 1 : 0);
            session_.host().pShowBalloons = on;
            if (!on) balloons_->burstBalloon();
        });
    });
    attachShortMenu(
        *box, [this] { return help_->balloonBoxMenu(); }, run_);
}

void ScreenHelpAttachment::attachGuideLink() {
    if (help_->guideCode().isEmpty()) return;
    auto* link = window_.findChild<LinkLabel*>(QStringLiteral("UGlink"));
    if (!link) return;
    connect(link, &LinkLabel::clicked, this, [this] { run_([this] { help_->guideLinkClicked(); }); });
    // F1 opens the screen's User Guide page, as its link does, from wherever the focus is.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window_);
    f1->setObjectName(QStringLiteral("helpKey"));
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { run_([this] { help_->guideLinkClicked(); }); });
    attachShortMenu(
        *link, [this] { return help_->guideLinkMenu(); }, run_);
}

// A balloon belongs to the screen while it has the person's attention: it goes when the
// screen loses the focus, moves or hides.
bool ScreenHelpAttachment::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowDeactivate || type == QEvent::Move || type == QEvent::Hide)
            balloons_->burstBalloon();
        return false;
    }
    if (const auto entry = balloonsByControl_.constFind(watched); entry != balloonsByControl_.constEnd())
        controlEvent(*static_cast<QWidget*>(watched), **entry, *event);
    return false;
}

void ScreenHelpAttachment::controlEvent(QWidget& control, const ControlBalloon& entry, const QEvent& event) {
    switch (event.type()) {
        case QEvent::Enter: {
            const QRect onScreen(control.mapTo(&window_, QPoint(0, 0)), control.size());
            const bool box = model_.state().has(BalloonBox) && model_.state().value(BalloonBox) != 0;
            run_([&] { balloons_->entered(entry, onScreen, control.isEnabled(), box); });
            break;
        }
        case QEvent::Leave:
            balloons_->burstBalloon();
            break;
        case QEvent::MouseButtonPress:
            if (entry.burst & BurstOnMouseDown) balloons_->burstBalloon();
            break;
        case QEvent::MouseButtonRelease:
            if (entry.burst & BurstOnClick) balloons_->burstBalloon();
            break;
        case QEvent::ContextMenu:
            if (entry.burst & (BurstOnRightClick | BurstOnMouseDown)) balloons_->burstBalloon();
            break;
        default:
            break;
    }
}
