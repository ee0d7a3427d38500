#include "core/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "core/install_paths.h"
#include "data/network_folders.h"
#include "data/server_location.h"
#include "data/tallivar_error.h"

namespace {

// The two-character prefix is cut off by hand because a backslash is not a separator on every
// platform. With the program folder /opt/suite, ".\books" gives /opt/suite/books; a path that is
// already absolute comes back as it is.
QString resolveFolder(const Host& host, const QString& path) {
    if (path.startsWith(QLatin1String("./")) || path.startsWith(QLatin1String(".\\")))
        return QDir(host.programFolder).absoluteFilePath(path.mid(2));
    return QDir(host.programFolder).absoluteFilePath(path);
}

// A missing key leaves the value alone, so the defaults in Host hold for files written before a
// setting existed.
template <class T>
void readValue(const QSettings& s, const char* key, T& value) {
    if (s.contains(key)) value = s.value(key).template value<T>();
}

// A missing key leaves the optional empty, which keeps "never set" distinct from a stored false or
// 0.
template <class T>
void readOptional(const QSettings& s, const char* key, std::optional<T>& value) {
    if (s.contains(key)) value = s.value(key).template value<T>();
}

}  // namespace

QString Host::dataFolder() const {
    if (isServerDataFolder()) return fipath.trimmed();
    return QDir::cleanPath(resolveFolder(*this, fipath));
}

bool Host::isServerDataFolder() const { return ServerLocation::names(fipath); }

bool Host::isCoreDataFolder() const {
    return fipath.startsWith(QLatin1String(".\\")) || fipath.startsWith(QLatin1String("./"));
}

Database::Folder Host::dataFolderKind() const {
    if (isServerDataFolder()) return Database::Folder::Data;
    const QString data = QDir(dataFolder()).canonicalPath();
    const bool same = !data.isEmpty() && data == QDir(programFolder).canonicalPath();
    return same ? Database::Folder::CoreData : Database::Folder::Data;
}

QString Host::commonFolder() const { return QDir::cleanPath(resolveFolder(*this, comonpath)); }

QString Host::programsFolder() const {
    // Unlike the other folders, an empty setting does not mean the program folder but the folder
    // of the running executable.
    if (progspath.isEmpty()) return QCoreApplication::applicationDirPath();
    return QDir::cleanPath(resolveFolder(*this, progspath));
}

QString Host::iniPath() const { return QDir(programFolder).filePath(QStringLiteral("host.ini")); }

Host Host::load(const QString& programFolder) {
    Host host;
    host.programFolder = QDir(programFolder).absolutePath();
    if (!QDir().mkpath(host.programFolder))
        throw TallivarError(ErrorNumber::WriteFailed,
                            "Cannot create the program folder " + host.programFolder);
    if (!QFile::exists(host.iniPath())) {
        // A fresh install: the installer is the System Administrator, core data folder; the
        // language flags are the two the program ships (flags/1-english.png, flags/2-french.png),
        // and the User Guide is the copy installed with the program, as no on-line guide is set.
        host.puShowflag = true;
        host.eflag = 1;
        host.oflag = 2;
        host.ugLocPath = installedGuideFolder();
        if (host.ugRemPath.isEmpty()) host.puUserGuid = QStringLiteral("L");
        host.save();
        return host;
    }
    QSettings s(host.iniPath(), QSettings::IniFormat);
    readValue(s, "fipath", host.fipath);
    host.iniFipath = host.fipath;
    readValue(s, "datefmt", host.datefmt);
    readValue(s, "dbUsercd", host.dbUsercd);
    host.iniDbUsercd = host.dbUsercd;
    readValue(s, "puusercd", host.puusercd);
    readValue(s, "pShowBalloons", host.pShowBalloons);
    readValue(s, "usepredict", host.usepredict);
    readValue(s, "PA_altlang", host.PA_altlang);
    readValue(s, "puShowflag", host.puShowflag);
    readValue(s, "eflag", host.eflag);
    readValue(s, "oflag", host.oflag);
    readValue(s, "puVersText", host.puVersText);
    readValue(s, "puUserGuid", host.puUserGuid);
    readValue(s, "ugRemPath", host.ugRemPath);
    readValue(s, "ugLocPath", host.ugLocPath);
    readValue(s, "meridoguy", host.meridoguy);
    readValue(s, "punagger", host.punagger);
    readValue(s, "punagcount", host.punagcount);
    readValue(s, "puchgfont", host.puchgfont);
    readValue(s, "pufontsize", host.pufontsize);
    readValue(s, "puuserfont", host.puuserfont);
    readValue(s, "pufontbold", host.pufontbold);
    readValue(s, "sysissue", host.sysissue);
    readOptional(s, "windowshade", host.windowshade);
    readOptional(s, "pudoshutcode", host.pudoshutcode);
    readValue(s, "comonpath", host.comonpath);
    readValue(s, "pu419S01A", host.pu419S01A);
    readValue(s, "pu419S02A", host.pu419S02A);
    readValue(s, "SupportSite", host.supportSite);
    readValue(s, "pwon", host.pwon);
    readValue(s, "progspath", host.progspath);
    readValue(s, "CurrencyService", host.currencyService);
    readValue(s, "maxQifBytes", host.maxQifBytes);
    readValue(s, "allowNetworkFolder", host.allowNetworkFolder);
    NetworkFolders::setAllowed(host.allowNetworkFolder);
    return host;
}

void Host::save() const {
    QSettings s(iniPath(), QSettings::IniFormat);
    s.setValue("fipath", iniFipath);
    s.setValue("datefmt", datefmt);
    s.setValue("dbUsercd", iniDbUsercd);
    s.setValue("puusercd", puusercd);
    s.setValue("pShowBalloons", pShowBalloons);
    s.setValue("usepredict", usepredict);
    s.setValue("PA_altlang", PA_altlang);
    s.setValue("puShowflag", puShowflag);
    s.setValue("eflag", eflag);
    s.setValue("oflag", oflag);
    s.setValue("puVersText", puVersText);
    s.setValue("puUserGuid", puUserGuid);
    s.setValue("ugRemPath", ugRemPath);
    s.setValue("ugLocPath", ugLocPath);
    s.setValue("meridoguy", meridoguy);
    s.setValue("punagger", punagger);
    s.setValue("punagcount", punagcount);
    s.setValue("puchgfont", puchgfont);
    s.setValue("pufontsize", pufontsize);
    s.setValue("puuserfont", puuserfont);
    s.setValue("pufontbold", pufontbold);
    s.setValue("sysissue", sysissue);
    if (windowshade) s.setValue("windowshade", *windowshade);
    if (pudoshutcode) s.setValue("pudoshutcode", *pudoshutcode);
    s.setValue("comonpath", comonpath);
    s.setValue("pu419S01A", pu419S01A);
    s.setValue("pu419S02A", pu419S02A);
    s.setValue("SupportSite", supportSite);
    s.setValue("pwon", pwon);
    s.setValue("progspath", progspath);
    s.setValue("CurrencyService", currencyService);
    s.setValue("maxQifBytes", maxQifBytes);
    if (allowNetworkFolder) s.setValue("allowNetworkFolder", true);  // absent means not allowed
    s.sync();
}

// A relative folder from the option or the environment is taken from the current folder, and an
// empty variable counts as unset.
QString resolveProgramFolder(const QString& homeOption) {
    if (!homeOption.isEmpty()) return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("TALLIVAR_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    // Qt builds this path from the application's names, so they must be set before the call. The
    // folder may not exist yet; Host::load() creates it.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
