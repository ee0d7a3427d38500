#pragma once

#include <QString>

class Dialogs;
struct Host;

// getGoodPath: exactly "./" (or ".\") is the program folder, and exactly "./backup/" (or
// ".\backup\") its backup folder, each ending with a slash; any other path, a different letter
// case too, comes back as it is.
QString getGoodPath(const Host& host, const QString& path);

// getFOLDER by the system's number of a special folder (5 documents, 16 desktop, 26 application
// data, 28 local application data, 35 the application data of all users): the folder, or empty
// for a number without one.
QString getFOLDER(int folder);
// getFOLDER by name: a name beginning with APPDATA, COMMONAPPDATA, DESKTOP, LOCALAPPDATA or
// PERSONAL in any letter case. Another name gets "Not programmed for this parametr type" and
// gives empty; an empty name is a programming fault, thrown as error 11 (invalid argument).
QString getFOLDER(Dialogs& dialogs, const QString& name);
