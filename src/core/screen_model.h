#pragma once

#include <QObject>
#include <QString>

#include "core/screen_state.h"

// What every screen model has: its screen code, its caption, the state of its controls, the
// formlogged, offdoing and altlang properties, and the request to close its window.
class ScreenModel : public QObject {
    Q_OBJECT
public:
    enum class Modality { Modal, Modeless };

    ScreenModel(QString name, Modality modality);
    ~ScreenModel() override;

    // The screen code ("BS419S02"): the name of the window.
    const QString& name() const { return name_; }
    // The name the screen services know the screen by: its saved geometry, its captions, its
    // row in the open-form registry. The screen code unless the screen shares another's.
    virtual QString servicesName() const { return name_; }
    virtual QString caption() const = 0;
    bool isModal() const { return modality_ == Modality::Modal; }

    ScreenState& state() { return state_; }
    const ScreenState& state() const { return state_; }

    // The screen gets the focus back (after a sub-screen or a message closed).
    virtual void activated() {}
    // The person closes the screen (its Close button, Esc, the close box).
    virtual void close() { end(); }
    // FLAG: the screen turns to the other language or back to English. The screen services
    // switch its captions and flag picture; a screen with a text of its own in both languages
    // shows the other one.
    virtual void flagClicked() { altlang = !altlang; }

    // The model has ended the screen; its window closes without asking the model again.
    bool isClosed() const { return closed_; }

    bool formlogged = false;  // the screen is in the open-form registry
    QString offdoing;         // the sub-screen this screen opened and waits to come back from
    bool altlang = false;     // the screen shows the other language

signals:
    // The window must close.
    void closeRequested();

protected:
    // Marks the screen ended and asks its window to close.
    void end();
    // Marks the screen ended when its window goes by other means (the program ends).
    void markClosed() { closed_ = true; }

private:
    QString name_;
    Modality modality_;
    ScreenState state_;
    bool closed_ = false;
};
