#include "core/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Both come from CMake: the install layout's way from bin/ to the data, and the source tree.
#ifndef BS419_DATA_FROM_PROGRAM
#error "BS419_DATA_FROM_PROGRAM must name the data folder relative to the installed program"
#endif
#ifndef BS419_SOURCE_DATA_DIR
#error "BS419_SOURCE_DATA_DIR must name the source tree's data folder"
#endif

// Needs the QCoreApplication object to exist, since Qt takes the executable's folder from it.
QString programDataFolder() { return programDataFolderFor(QCoreApplication::applicationDirPath()); }

QString programDataFolderFor(const QString& programDir) {
    const QString installed =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(BS419_DATA_FROM_PROGRAM)));
    if (QFileInfo(installed).isDir()) return installed;
    const QString source = QStringLiteral(BS419_SOURCE_DATA_DIR);
    if (QFileInfo(source).isDir()) return source;
    return {};
}

QString installedGuideFolder() {
    const QString data = programDataFolder();
    // Only the data folder is known to exist; guide itself is not looked for.
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("guide"));
}
