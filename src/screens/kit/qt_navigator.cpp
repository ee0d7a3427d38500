#include "screens/kit/qt_navigator.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "core/screen_model.h"
#include "data/tallivar_error.h"
#include "screens/kit/form_window.h"
#include "screens/kit/qt_dialogs.h"

QtNavigator::QtNavigator(QtDialogs& dialogs, QHash<QString, Factory> screens)
    : dialogs_(dialogs), screens_(std::move(screens)) {}

void QtNavigator::open(ScreenModel& screen) {
    const auto make = screens_.constFind(screen.name());
    if (make == screens_.constEnd())
        throw TallivarError(ErrorNumber::FileMissing,
                            QStringLiteral("Screen %1 is not part of this program").arg(screen.name()), {},
                            QStringLiteral("QtNavigator::open"));
    if (screen.isModal()) {
        openModal(screen, *make);
        return;
    }
    const QPointer<QWidget> opener = dialogs_.parentWidget();
    QWidget* window = (*make)(screen, opener);
    FormWindow::setNavigatorOf(window, *this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The opener acts on getting the focus back (the review screen rebuilds its listing after
    // the editor); when the closing window leaves the focus nowhere, it goes back to the opener.
    // It is looked at once the closing is over and the system has said where the focus went.
    if (opener)
        QObject::connect(window, &QObject::destroyed, opener, [opener] {
            QTimer::singleShot(0, opener, [opener] {
                if (opener->isVisible() && !QApplication::activeWindow()) opener->activateWindow();
            });
        });
    window->show();
}

// The screen's own messages open over it while it is up. A progress notice of a step that
// stopped half-way is a child of the window, so it must go before the window does.
void QtNavigator::openModal(ScreenModel& screen, const Factory& make) {
    if (screen.isClosed()) return;
    const QPointer<QWidget> opener = dialogs_.parentWidget();
    std::unique_ptr<QWidget> window((make)(screen, opener));
    auto* dialog = qobject_cast<QDialog*>(window.get());
    Q_ASSERT(dialog);
    FormWindow::setNavigatorOf(dialog, *this);
    dialogs_.setParentWidget(dialog);
    dialog->exec();
    dialogs_.endProgress();
    dialogs_.setParentWidget(opener);
    window.reset();
    // The opener acts on getting the focus back (another file after a posting); not every
    // window manager hands it back by itself when a modal window closes, and an opener that
    // the system activated while the modal window was up is active already and hears nothing.
    if (!opener) return;
    if (opener->isActiveWindow()) {
        QEvent back(QEvent::WindowActivate);
        QApplication::sendEvent(opener, &back);
    } else {
        opener->activateWindow();
    }
}
