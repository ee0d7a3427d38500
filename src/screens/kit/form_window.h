#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class ImportRun;
class Navigator;
class ScreenHelpAttachment;
class QtScreenWindow;
class RegisteredScreen;
class ScreenModel;
class ScreenServices;
class StateMirror;

// What every screen window shares, whatever its Qt base (QWidget or QDialog): its name and
// caption from the model, named controls, the mirror of the model's state, the person's events
// forwarded inside the run's error trap, the model told once per activation that the screen
// has the focus back, and the button that answers Esc. A screen class derives from its Qt base
// and from this.
//
// With the run's screen services, every screen follows their protocol here: the shared controls
// declared when it is made (its window shade where it has one), its geometry, font preference and
// language set when it is first shown, its registration in the open-form registry and the closing
// of the screens over it when it gets the focus back, the click on its FLAG, and its geometry
// saved when it closes.
class FormWindow {
public:
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The navigator that opened the window opens the screens of its help (the User Guide
    // options); the main screen's is set by the program. Nothing for a window that is not a
    // FormWindow.
    static void setNavigatorOf(QWidget* window, Navigator& navigator);

protected:
    // `session` owns the error trap the handlers run in; the start screen runs before there is
    // one. `services` are the screens' services the model was given. An error trap that ends
    // the program ends a modal screen too.
    FormWindow(QWidget& window, ScreenModel& model, ImportRun* session, ScreenServices* services);
    ~FormWindow();

    // A control named as the model names it, owned by the window.
    template <class W>
    W* make(const char* name) {
        auto* w = new W(&window_);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    // Runs a handler of the person's event inside the run's error trap.
    void handle(const std::function<void()>& handler);
    // A click on the named button runs the handler through handle().
    void onClick(const char* name, std::function<void()> handler);
    // The same, for a handler that takes the model: a member function or a step function.
    template <class Model, class Handler>
    void onClick(const char* name, Model& model, Handler handler) {
        onClick(name, std::function<void()>([&model, handler] { std::invoke(handler, model); }));
    }

    // Esc clicks the named button when it reaches the screen itself: an open drop-down list or
    // pop-up takes its own Esc and closes, and the screen stays.
    void setEscapeButton(const char* name);

    // Starts copying the model's state to the controls and attaches the screen's help (balloons,
    // the balloon box, the User Guide link); call once every control exists.
    void mirrorModel();
    StateMirror& mirror() { return *mirror_; }
    bool hasMirror() const { return mirror_ != nullptr; }

private:
    class WindowEvents;
    class Registration;
    void activated();
    bool escapePressed();
    void opened();
    void closed();
    void flagClicked();
    void fitCaptions();
    void watchFlag();
    bool blockedByModal() const;

    QWidget& window_;
    ScreenModel& model_;
    QPointer<ScreenModel> modelAlive_;
    ImportRun* session_;
    ScreenServices* services_;
    std::unique_ptr<QtScreenWindow> screenWindow_;
    StateMirror* mirror_ = nullptr;
    ScreenHelpAttachment* help_ = nullptr;
    Navigator* navigator_ = nullptr;
    std::unique_ptr<WindowEvents> events_;
    QPointer<Registration> registration_;  // while the window is open
    QString escapeButton_;
    bool flagWatched_ = false;
    bool activating_ = false;
};
