#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "core/navigator.h"

class QWidget;
class QtDialogs;

// The Navigator of the Qt screens: makes the window of a screen code over the screen the
// dialogs open over. A modal screen is a QDialog run until it closes, with the dialogs opening
// over it meanwhile; a modeless one is shown and deletes itself when closed.
class QtNavigator : public Navigator {
public:
    // Makes the window of one screen over its model.
    using Factory = std::function<QWidget*(ScreenModel& model, QWidget* parent)>;

    QtNavigator(QtDialogs& dialogs, QHash<QString, Factory> screens);

    void open(ScreenModel& screen) override;

private:
    void openModal(ScreenModel& screen, const Factory& make);

    QtDialogs& dialogs_;
    QHash<QString, Factory> screens_;
};
