#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class Dialogs;
class ScreenWindow;
struct Host;

// resizform: with mode "I" (opening) restores the screen's geometry from the user's formposn
// record, limited to the host's main window, and takes pShowBalloons and usepredict from it; a
// user's first opening of a screen sets both true instead and may show the resize hint. With any
// other mode (closing) saves the geometry, a negative top or left as 0, with pShowBalloons and
// usepredict.
void resizform(ScreenWindow& screen, const QString& screenName, const QString& mode, Host& host,
               Dialogs& dialogs);

// The text of the resize hint for a screen, after `shown` earlier showings.
QString resizeHintText(const QString& screenName, int shown);

// Where a window is placed: as stored, unless the whole of its title bar would lie outside every
// available screen, where nobody could reach it to move it; then on the nearest screen, as close
// to the stored place as the title bar fits.
QPoint reachablePosition(const QRect& placement, int titleBarHeight, const QList<QRect>& screens);

// MYshutdown: when pudoshutcode is set, stores the host's main window's geometry as the user's
// "MENUSIZE" record and answers true: the application ends. Otherwise does nothing.
bool MYshutdown(const QRect& mainWindow, Host& host);
