#pragma once

#include <QObject>

class QWidget;
class ScreenState;

// What the keyboard needs of a shown window, kept up to date while it is open: an access key
// on each captioned button, check box and option (re-chosen when captions change, and anew in
// another language), a Tab order in reading order (again whenever the layout changes, as when
// controls are shown or hidden), and a name a screen reader reads on every control.
class KeyboardAccess : public QObject {
public:
    // Sets it all up the first time the window is shown, and brings it up to date after.
    // `state` is the model's state the window mirrors, if any: its changes may change captions.
    static void windowShown(QWidget& window, ScreenState* state);
    // The captions are in another language: every key is chosen anew.
    static void languageSwitched(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardAccess(QWidget& window, ScreenState* state);
    static KeyboardAccess* of(QWidget& window);
    void layoutChanged();

    QWidget& window_;
};
