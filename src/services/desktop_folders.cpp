#include "services/desktop_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <utility>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/tallivar_error.h"

namespace {

QString programFolderWith(const Host& host, const QString& sub) {
    // With an empty sub this is the program folder itself. The slash is added only where the
    // joined path lacks one.
    QString path = QDir(host.programFolder).filePath(sub);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString firstLocation(QStandardPaths::StandardLocation location) {
    // value(0) gives an empty string when the system reports no location, where indexing would
    // fail.
    return QStandardPaths::standardLocations(location).value(0).trimmed();
}

}  // namespace

QString getGoodPath(const Host& host, const QString& path) {
    if (path == QLatin1String("./") || path == QLatin1String(".\\"))
        return programFolderWith(host, QString());
    if (path == QLatin1String("./backup/") || path == QLatin1String(".\\backup\\"))
        return programFolderWith(host, QStringLiteral("backup"));
    return path;
}

// The Windows folders as the XDG places that hold the same things: roaming settings in the
// configuration folder, machine-local data in the data folder, the data of all users in the
// system's shared data folder.
QString getFOLDER(int folder) {
    switch (folder) {
        case 5:
            return firstLocation(QStandardPaths::DocumentsLocation);
        case 16:
            return firstLocation(QStandardPaths::DesktopLocation);
        case 26:
            return firstLocation(QStandardPaths::GenericConfigLocation);
        case 28:
            return firstLocation(QStandardPaths::GenericDataLocation);
        case 35:
            return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).value(1).trimmed();
        default:
            return {};
    }
}

QString getFOLDER(Dialogs& dialogs, const QString& name) {
    if (name.trimmed().isEmpty())
        throw TallivarError(ErrorNumber::InvalidArgument,
                            QStringLiteral("getFOLDER needs a folder number or name"), {},
                            QStringLiteral("getFOLDER"));
    const QString upper = name.toUpper();
    const std::pair<const char*, int> names[] = {
        {"APPDATA", 26}, {"COMMONAPPDATA", 35}, {"DESKTOP", 16}, {"LOCALAPPDATA", 28}, {"PERSONAL", 5}};
    for (const auto& [prefix, number] : names)
        if (upper.startsWith(QLatin1String(prefix))) return getFOLDER(number);
    dialogs.message(
        {QStringLiteral("Warning"), QStringLiteral("Not programmed for this parametr type"), Icon::Question});
    return {};
}
