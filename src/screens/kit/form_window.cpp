#include "screens/kit/form_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>

#include "core/screen_model.h"
#include "import/import_run.h"
#include "screens/kit/keyboard_access.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_screen_window.h"
#include "screens/kit/screen_fit.h"
#include "screens/kit/screen_help_attachment.h"
#include "screens/kit/shade_widget.h"
#include "screens/kit/state_mirror.h"
#include "services/error_trap.h"
#include "services/form_registry.h"
#include "services/screen_protocol.h"
#include "services/screen_services.h"

namespace {

// The window's own FormWindow, for the navigator that opened it.
constexpr const char* FormWindowProperty = "bs419FormWindow";
const QString FlagName = QStringLiteral("FLAG");
}  // namespace

// The screen in the open-form registry, while its window is open: the registry closes the window
// through it, and its row goes when the window closes and this goes with it.
class FormWindow::Registration : public RegisteredScreen {
public:
    explicit Registration(QWidget& window) : window_(window) {}
    void closeWindow() override { window_.close(); }

private:
    QWidget& window_;
};

// Sees the window's showing, hiding and activation, the keys its controls leave to it before
// the window does, and clicks on a FLAG picture and Space or Enter on it.
class FormWindow::WindowEvents : public QObject {
public:
    explicit WindowEvents(FormWindow& form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &form_.window_) {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                form_.flagClicked();
            if (event->type() == QEvent::KeyPress && pressesFlag(*static_cast<QKeyEvent*>(event))) {
                form_.flagClicked();
                return true;
            }
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
                if (!event->spontaneous()) form_.opened();
                break;
            case QEvent::Hide:
                if (!event->spontaneous()) form_.closed();
                break;
            case QEvent::WindowActivate:
                form_.activated();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                form_.screenWindow_->windowMovedOrResized();
                break;
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                    static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
                    return form_.escapePressed();
                break;
            default:
                break;
        }
        return false;
    }

private:
    static bool pressesFlag(const QKeyEvent& key) {
        return key.modifiers() == Qt::NoModifier &&
               (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
    }

    FormWindow& form_;
};

FormWindow::FormWindow(QWidget& window, ScreenModel& model, ImportRun* session, ScreenServices* services)
    : window_(window),
      model_(model),
      modelAlive_(&model),
      session_(session),
      services_(services),
      screenWindow_(std::make_unique<QtScreenWindow>(window)),
      events_(std::make_unique<WindowEvents>(*this)) {
    window_.setObjectName(model_.name());
    window_.setWindowTitle(model_.caption());
    window_.installEventFilter(events_.get());
    window_.setProperty(FormWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (auto* dialog = qobject_cast<QDialog*>(&window_); dialog && session_)
        QObject::connect(session_, &ImportRun::quitRequested, dialog,
                         [dialog] { dialog->done(QDialog::Rejected); });
    if (!services_) return;
    services_->loaded(model_);
    if (screenProtocol(model_.name()).shade && !window_.findChild<QWidget*>(QStringLiteral("lbImage")))
        new ShadeWidget(window_);
}

// A window destroyed while open (the program ends) closes as a window that is hidden does,
// while its model is there to say what it showed.
FormWindow::~FormWindow() {
    if (registration_ && modelAlive_) closed();
    delete registration_;
    window_.removeEventFilter(events_.get());
    window_.setProperty(FormWindowProperty, QVariant());
}

void FormWindow::setNavigatorOf(QWidget* window, Navigator& navigator) {
    if (!window) return;
    auto* form = static_cast<FormWindow*>(window->property(FormWindowProperty).value<void*>());
    if (!form) return;
    form->navigator_ = &navigator;
    if (form->help_) form->help_->setNavigator(&navigator);
}

void FormWindow::setEscapeButton(const char* name) { escapeButton_ = QLatin1String(name); }

bool FormWindow::escapePressed() {
    if (escapeButton_.isEmpty()) return false;
    auto* button = window_.findChild<QAbstractButton*>(escapeButton_);
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

// What a handler shows (a message, the printer dialog) opens over this window, so that the
// focus comes back here when it closes: were it to go to the opener, the opener would close the
// screens over it, this one among them.
void FormWindow::handle(const std::function<void()>& handler) {
    if (!session_) {
        handler();
        return;
    }
    auto* qt = dynamic_cast<QtDialogs*>(&session_->dialogs());
    const QPointer<QWidget> before = qt ? qt->parentWidget() : nullptr;
    if (qt) qt->setParentWidget(&window_);
    session_->errorTrap().guarded(handler);
    if (qt) qt->setParentWidget(before);
}

void FormWindow::onClick(const char* name, std::function<void()> handler) {
    auto* button = window_.findChild<QAbstractButton*>(QLatin1String(name));
    QObject::connect(button, &QAbstractButton::clicked, &window_,
                     [this, handler = std::move(handler)] { handle(handler); });
}

void FormWindow::mirrorModel() {
    mirror_ = new StateMirror(model_.state(), &window_);
    if (!session_ || !services_) return;  // the start screen carries no help
    help_ = new ScreenHelpAttachment(window_, model_, *session_, *services_,
                                     [this](const std::function<void()>& h) { handle(h); });
    help_->setNavigator(navigator_);
}

// Shown for the first time since it was made or last closed: the screen's own opening work is done.
void FormWindow::opened() {
    if (!services_) {
        KeyboardAccess::windowShown(window_, hasMirror() ? &model_.state() : nullptr);
        return;
    }
    if (registration_) return;
    registration_ = new Registration(window_);
    watchFlag();
    handle([this] { services_->opened(model_, *screenWindow_); });
    fitCaptions();
    fitIntoScreen(window_, screenWindow_->placedSize());
    screenWindow_->holdFramePosition();
    KeyboardAccess::windowShown(window_, hasMirror() ? &model_.state() : nullptr);
}

// After the error trap ended the program nothing more is written: the screens only go.
void FormWindow::closed() {
    if (!services_ || !registration_) return;
    delete registration_;
    if (session_ && session_->hasEnded()) return;
    handle([this] {
        services_->closing(model_, *screenWindow_);
        model_.formlogged = false;  // shown again, it registers again
    });
}

void FormWindow::watchFlag() {
    QWidget* flag = window_.findChild<QWidget*>(FlagName);
    if (!flag || flagWatched_) return;
    flagWatched_ = true;
    if (auto* button = qobject_cast<QAbstractButton*>(flag))
        QObject::connect(button, &QAbstractButton::clicked, &window_, [this] { flagClicked(); });
    else
        flag->installEventFilter(events_.get());
    // A picture: Tab reaches it, Space or Enter clicks it, and a dotted frame shows the focus.
    flag->setFocusPolicy(Qt::StrongFocus);
    if (qobject_cast<QLabel*>(flag))
        flag->setStyleSheet(
            QStringLiteral("QLabel { border: 1px solid transparent; } "
                           "QLabel:focus { border: 1px dotted palette(highlight); }"));
}

void FormWindow::flagClicked() {
    handle([this] { services_->flagClicked(model_, *screenWindow_); });
    fitCaptions();
    KeyboardAccess::languageSwitched(window_);
}

// Captions of another length: the window makes room for them before it is next drawn, not a
// moment after.
void FormWindow::fitCaptions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window_.layout()) layout->activate();
}

// A window that a modal screen blocks has not got the focus back, though the system may
// activate it (a screen that closed asks for its opener just before the next one opens over
// it). A window opened over the modal screen is not blocked by it.
bool FormWindow::blockedByModal() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window_) return false;
    for (const QWidget* w = window_.parentWidget(); w; w = w->parentWidget())
        if (w == modal) return false;
    return true;
}

// A question asked while handling the activation takes the focus and gives it back; that
// return is part of the same activation, not a new one.
void FormWindow::activated() {
    if (activating_ || blockedByModal()) return;
    activating_ = true;
    handle([this] {
        if (services_ && registration_)
            services_->focused(model_, *registration_);
        else
            model_.activated();
    });
    activating_ = false;
}
