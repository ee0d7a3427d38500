#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QtTest>

#include "models/log_windows.h"
#include "screens/kit/browse_window.h"

#include "support/every_screen.h"

// Every screen on a real X server under a real window manager, as a person meets them (run by
// window_system_run.sh, which starts both): a screen opens where it was closed, whatever frame
// the manager draws around it, and at any scale factor it fits the screen, every control inside
// it or scrolled into it. With BS419_SHOTS set to a folder, pictures of the screen go there.

namespace {

// Waits until the window is shown and, for at most five seconds, until the manager has framed
// it and stopped moving it; false when it was never shown.
bool settle(QWidget& w) {
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    QElapsedTimer timer;
    timer.start();
    QRect last = w.frameGeometry();
    int still = 0;
    while (timer.elapsed() < 5000 && still < 4) {
        QTest::qWait(50);
        const QRect now = w.frameGeometry();
        // Qt may never hear of a frame that the manager drew late: after a second, a window
        // that stays put is taken as placed.
        const bool framed = (now != w.geometry() && now.contains(w.geometry())) || timer.elapsed() > 1000;
        still = framed && now == last ? still + 1 : 0;
        last = now;
    }
    return true;
}

void shoot(const QString& name) {
    const QString folder = qEnvironmentVariable("BS419_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Where a control is on the screen once whatever scrolls it has brought it into view.
QRect shownPlace(QWidget& control) {
    for (QWidget* p = control.parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget()) continue;
        // The whole control: ensureWidgetVisible() shows an edit box's cursor only.
        const QPoint centre = control.mapTo(area->widget(), control.rect().center());
        area->ensureVisible(centre.x(), centre.y(), control.width() / 2 + 1, control.height() / 2 + 1);
    }
    QCoreApplication::processEvents();
    return QRect(control.mapToGlobal(QPoint(0, 0)), control.size());
}

// A named control that a person can act on: a label wider than the screen scrolls, and reads.
// The window's frame as Qt knows it; while the manager is still framing the window Qt may report
// a frame that does not even hold the window, and then the window itself counts.
QRect frameOf(const QWidget& w) {
    const QRect frame = w.frameGeometry();
    return frame.contains(w.geometry()) ? frame : w.geometry();
}

bool isControl(const QWidget& w) {
    return w.isVisible() && !w.objectName().isEmpty() && !w.objectName().startsWith(QLatin1String("qt_")) &&
           !w.isWindow() && w.focusPolicy() != Qt::NoFocus;
}

}  // namespace

class WindowSystemTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run through window_system_run.sh");
    }
    void eachScreenOpensWhereItWasClosed();
    void eachScreenFitsTheScreen();
    void theFrenchMainScreenAndALongErrorRead();
};

// The person moves the screen once; then it opens at that place each time.
void WindowSystemTest::eachScreenOpensWhereItWasClosed() {
    EveryScreen all;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    int n = 0;
    for (const QString& code : EveryScreen::codes()) {
        QPoint placed;
        for (int cycle = 0; cycle < 3; ++cycle) {
            const std::unique_ptr<QWidget> window = all.window(code);
            window->show();
            QVERIFY2(settle(*window), qPrintable(code + QStringLiteral(" was never shown")));
            if (cycle == 0) {
                window->move(area.left() + 40 + 17 * n, area.top() + 60 + 11 * n);
                QVERIFY2(settle(*window), qPrintable(code + QStringLiteral(" was never shown")));
                placed = window->frameGeometry().topLeft();
            } else {
                const QPoint at = window->frameGeometry().topLeft();
                QVERIFY2(at == placed, qPrintable(QStringLiteral("%1 opening %2 at %3,%4, closed at %5,%6")
                                                      .arg(code)
                                                      .arg(cycle + 1)
                                                      .arg(at.x())
                                                      .arg(at.y())
                                                      .arg(placed.x())
                                                      .arg(placed.y())));
            }
            if (cycle == 2) shoot(code + QStringLiteral("-third-opening"));
            window->hide();
            QCoreApplication::processEvents();
        }
        ++n;
    }
}

void WindowSystemTest::eachScreenFitsTheScreen() {
    EveryScreen all;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const QString& code : EveryScreen::codes()) {
        const std::unique_ptr<QWidget> window = all.window(code);
        window->show();
        QVERIFY2(settle(*window), qPrintable(code + QStringLiteral(" was never shown")));
        QVERIFY2(area.contains(frameOf(*window)),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is not inside the screen's %6x%7")
                                .arg(code)
                                .arg(frameOf(*window).x())
                                .arg(frameOf(*window).y())
                                .arg(frameOf(*window).width())
                                .arg(frameOf(*window).height())
                                .arg(area.width())
                                .arg(area.height())));
        shoot(code + QStringLiteral("-scale-") + scale);
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!isControl(*control)) continue;
            const QRect place = shownPlace(*control);
            QVERIFY2(area.contains(place) && window->geometry().contains(place),
                     qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 is outside the screen or the window")
                                    .arg(code, control->objectName())
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(place.width())
                                    .arg(place.height())));
        }
        window->hide();
    }
}

// The French captions fit their controls, and a long error reads whole in its window.
void WindowSystemTest::theFrenchMainScreenAndALongErrorRead() {
    EveryScreen all(true);
    const std::unique_ptr<QWidget> window = all.window(QStringLiteral("BS419S01"));
    window->show();
    QVERIFY2(settle(*window), "BS419S01 was never shown");
    for (QWidget* control : window->findChildren<QWidget*>())
        if (isControl(*control) && qobject_cast<QAbstractButton*>(control))
            QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                     qPrintable(control->objectName() + QStringLiteral(" cuts its caption")));
    shoot(QStringLiteral("BS419S01-french"));

    const QString text = QStringLiteral(
        "The category Groceries:Household:Cleaning:Kitchen:Under the sink:Sponges has more levels than "
        "the six the books keep, so the transaction of 12 March cannot be given it");
    all.wizard->workspace().wkerrlog.addAt(12, QStringLiteral("TransCAT2"), text, QStringLiteral("Line 12"),
                                           {});
    showErrorLog(all.wizard->session());
    QCOMPARE(all.dialogs.browsed.size(), size_t(1));
    BrowseWindow errors(all.dialogs.browsed[0], window.get());
    errors.show();
    QVERIFY2(settle(errors), "the errors window was never shown");
    QCOMPARE(errors.windowTitle(), QStringLiteral("Errors found in the file - wkerrlog"));
    // The whole of what the log keeps: its texts are 150 characters.
    QCOMPARE(errors.view()->model()->index(0, 2).data(Qt::ToolTipRole).toString(), text.left(150));
    shoot(QStringLiteral("show-errors-long-message"));
    errors.hide();
    window->hide();
}

QTEST_MAIN(WindowSystemTest)
#include "window_system_test.moc"
