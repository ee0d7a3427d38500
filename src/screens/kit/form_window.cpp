#include "screens/kit/form_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

#include "core/screen_model.h"
#include "import/import_session.h"
#include "screens/kit/screen_help_attachment.h"
#include "screens/kit/state_mirror.h"
#include "services/error_trap.h"

namespace {

// The window's own FormWindow, for the navigator that opened it.
constexpr const char* FormWindowProperty = "bs419FormWindow";

}  // namespace

// Sees the window's activation and the keys its controls leave to it before the window does.
class FormWindow::WindowEvents : public QObject {
public:
    explicit WindowEvents(FormWindow& form) : form_(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) form_.activated();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
            return form_.escapePressed();
        return false;
    }

private:
    FormWindow& form_;
};

FormWindow::FormWindow(QWidget& window, ScreenModel& model, ImportSession* session)
    : window_(window), model_(model), session_(session), events_(std::make_unique<WindowEvents>(*this)) {
    window_.setObjectName(model_.name());
    window_.setWindowTitle(model_.caption());
    window_.installEventFilter(events_.get());
    window_.setProperty(FormWindowProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (auto* dialog = qobject_cast<QDialog*>(&window_); dialog && session_)
        QObject::connect(session_, &ImportSession::quitRequested, dialog, [dialog] { dialog->done(QDialog::Rejected); });
}

FormWindow::~FormWindow() {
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

void FormWindow::handle(const std::function<void()>& handler) {
    if (session_)
        session_->errorTrap().guarded(handler);
    else
        handler();
}

void FormWindow::onClick(const char* name, std::function<void()> handler) {
    auto* button = window_.findChild<QAbstractButton*>(QLatin1String(name));
    QObject::connect(button, &QAbstractButton::clicked, &window_, [this, handler = std::move(handler)] { handle(handler); });
}

void FormWindow::mirrorModel() {
    mirror_ = new StateMirror(model_.state(), &window_);
    if (!session_) return;  // the start screen carries no help
    help_ = new ScreenHelpAttachment(window_, model_, *session_, [this](const std::function<void()>& h) { handle(h); });
    help_->setNavigator(navigator_);
}

// A question asked while handling the activation takes the focus and gives it back; that
// return is part of the same activation, not a new one. A window that a modal screen blocks has
// not got the focus back either, though the system may activate it (a screen that closed asks
// for its opener just before the next one opens over it).
void FormWindow::activated() {
    if (activating_) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window_) return;
    activating_ = true;
    handle([this] { model_.activated(); });
    activating_ = false;
}
