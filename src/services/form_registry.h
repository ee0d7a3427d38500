#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class Dialogs;

// A screen as the open-form registry holds it. Its window makes it when the screen is first
// registered and destroys it when the window closes, so that a screen that closed by itself
// leaves no row behind.
class RegisteredScreen : public QObject {
public:
    // Closes the screen's window without asking, as a close of its window by the system does.
    virtual void closeWindow() = 0;
};

// The host's open-form registry pfrms: one row per registered screen in the order of
// registration, row 1 the host's main form. Screens are closed by their object, never by name,
// so that two screens of one name are never taken for each other.
class FormRegistry {
public:
    struct Row {
        QString name;
        bool chgpending = false;
        QPointer<RegisteredScreen> screen;  // none for the host's main form
    };

    // The registry of a host of edition `sysissue`, holding its main form.
    explicit FormRegistry(const QString& sysissue);

    // The main form's name for the edition: "MAINFRM4" for "KV", else "MAINFORM".
    static QString mainFormName(const QString& sysissue);

    // addtoformlist: a main form's name resets the registry to that row; any other is appended.
    void addtoformlist(RegisteredScreen* screen, const QString& name);
    // undoformlist: the named screen has the focus back; closes every screen registered after
    // it. A screen with a change pending asks "Discard changes?" first: any answer but Yes ends
    // the walk with nothing closed and the registry unchanged, and leaves the last registered
    // screen in objfname and the number of rows in objpfrmsx. False then.
    bool undoformlist(const QString& name, Dialogs& dialogs);
    // The walk back to the main form that the suite's menu runs before it starts a program or
    // exits (LaunchHooks::screensMayClose): true once every screen after it may close and has.
    std::function<bool()> walkToMainForm(Dialogs& dialogs);
    // chgpending: sets the change-pending flag of the last row of that name, if there is one.
    void chgpending(const QString& name, bool pending);

    // The rows, without those of screens that have gone.
    const std::vector<Row>& rows();

    QPointer<RegisteredScreen> objfname;
    int objpfrmsx = 0;

private:
    static bool isMainForm(const QString& name);
    void dropClosedScreens();

    QString mainForm_;
    std::vector<Row> rows_;
};
