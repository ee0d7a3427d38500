#include "services/form_geometry.h"

#include <algorithm>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/form_positions.h"
#include "services/screen_window.h"

namespace {

// The distance between two rectangles, squared; 0 when they meet.
qint64 distance(const QRect& a, const QRect& b) {
    // QRect's right and bottom are the last pixels inside, so rectangles that merely adjoin are 1
    // apart. The differences are widened to qint64 before squaring, which could overflow an int.
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

void restore(ScreenWindow& screen, const QString& screenName, Host& host, Dialogs& dialogs) {
    const std::optional<FormPosition> record =
        FormPositions(host.programFolder).find(host.puusercd, screenName);
    if (!record) {
        host.pShowBalloons = true;
        host.usepredict = true;
        if (host.punagger && host.punagcount < 1 &&
            screenName.endsWith(QLatin1String("S01"), Qt::CaseInsensitive)) {
            dialogs.message({QStringLiteral("Information"), resizeHintText(screenName, host.punagcount),
                             Icon::Information});
            host.punagcount += 1;
        }
        return;
    }
    const Desktop desktop = screen.desktop();
    const int widest = desktop.mainWindow.width();
    const int highest = desktop.mainWindow.height() - desktop.titleBarHeight;
    QRect placement(record->l, record->t, std::min(record->w, widest), std::min(record->h, highest));
    placement.moveTopLeft(reachablePosition(placement, desktop.titleBarHeight, desktop.screens));
    screen.place(placement);
    host.pShowBalloons = record->balloons;
    host.usepredict = record->usepredict;
}

void save(const ScreenWindow& screen, const QString& screenName, const Host& host) {
    const QRect placement = screen.placement();
    FormPosition record;
    record.usercd = host.puusercd;
    record.formname = screenName;
    record.t = std::max(0, placement.top());
    record.l = std::max(0, placement.left());
    record.w = placement.width();
    record.h = placement.height();
    record.balloons = host.pShowBalloons;
    record.usepredict = host.usepredict;
    FormPositions(host.programFolder).save(record);
}

}  // namespace

void resizform(ScreenWindow& screen, const QString& screenName, const QString& mode, Host& host,
               Dialogs& dialogs) {
    if (mode == QLatin1String("I"))
        restore(screen, screenName, host, dialogs);
    else
        save(screen, screenName, host);
}

QString resizeHintText(const QString& screenName, int shown) {
    const QString prefix = shown == 0 ? QString() : QStringLiteral("REMEMBER:\n\n");
    const QString closing =
        screenName == QLatin1String("BS498S01")
            ? QStringLiteral(
                  "Dont show this message again?\n"
                  "UN-CHECK the checkbox on this screen which says: -Show Screen Resize messages")
            : QStringLiteral(
                  "More information:\n"
                  "This dialog box appears when you start a NEW program and is not\n"
                  "shown again for that program\n"
                  "The new window size and position will be saved\n"
                  "YOUR preferences will be restored next time you open a window\n\n"
                  "Dont show this message again?\n"
                  "You can set this message OFF in User Preferences");
    return prefix +
           QStringLiteral(
               "Windows in Tallivar are resizable and can be repositioned\n\n"
               "To reposition: Click the title bar and drag\n\n"
               "To resize: Click in the bottom right corner and drag\n\n") +
           closing;
}

QPoint reachablePosition(const QRect& placement, int titleBarHeight, const QList<QRect>& screens) {
    const QRect titleBar(placement.topLeft(),
                         QSize(std::max(1, placement.width()), std::max(1, titleBarHeight)));
    if (screens.isEmpty() ||
        std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.intersects(titleBar); }))
        return placement.topLeft();
    const QRect nearest = *std::min_element(
        screens.begin(), screens.end(),
        [&](const QRect& a, const QRect& b) { return distance(a, titleBar) < distance(b, titleBar); });
    const int left = std::clamp(titleBar.left(), nearest.left(),
                                std::max(nearest.left(), nearest.right() + 1 - titleBar.width()));
    const int top = std::clamp(titleBar.top(), nearest.top(),
                               std::max(nearest.top(), nearest.bottom() + 1 - titleBar.height()));
    return {left, top};
}

// An absent or zero pudoshutcode returns false and stores nothing. The switches are not filled in
// here, and the record goes through saveGeometry instead of save.
bool MYshutdown(const QRect& mainWindow, Host& host) {
    if (!host.pudoshutcode.value_or(0)) return false;
    FormPosition record;
    record.usercd = host.puusercd;
    record.formname = QStringLiteral("MENUSIZE");
    record.t = mainWindow.top();
    record.l = mainWindow.left();
    record.w = mainWindow.width();
    record.h = mainWindow.height();
    FormPositions(host.programFolder).saveGeometry(record);
    return true;
}
