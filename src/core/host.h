#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "data/database.h"

// The run-wide values that the suite's host program keeps for the programs it starts.
// Read from host.ini in the program folder, overridable on the command line; the values that
// are kept between runs are written back by save().
struct Host {
    QString programFolder;  // absolute; holds host.ini and the run-wide tables

    QString fipath = QStringLiteral("./");  // data folder; "./" (or ".\") is the core data folder
    QString datefmt = QStringLiteral("BRITISH");
    int dbUsercd = 1;  // rights code; 1 is the System Administrator
    int puusercd = 1;  // user number: key of saved geometry and preferences
    bool pShowBalloons = true;
    bool usepredict = false;
    bool PA_altlang = false;
    bool puShowflag = false;
    int eflag = 0;
    int oflag = 0;
    QString puVersText = QStringLiteral("Version");
    QString puUserGuid = QStringLiteral("R");  // "R" on-line, "L" local
    QString ugRemPath;
    QString ugLocPath;
    bool meridoguy = false;
    bool punagger = false;
    int punagcount = 0;
    bool puchgfont = false;
    int pufontsize = 9;
    QString puuserfont;
    bool pufontbold = false;
    QString sysissue;
    // The size of the screen the program runs on, in pixels; filled by the screens at start.
    int scrwidth = 0;
    int scrheight = 0;
    std::optional<bool> windowshade;
    std::optional<int> pudoshutcode;
    QString comonpath = QStringLiteral("./");
    int pu419S01A = 1;
    int pu419S02A = 1;
    QString supportSite = QStringLiteral("support@tallivar.example");
    bool pwon = false;  // account security is on: wsecuser decides each user's rights
    QString progspath;  // folder of the suite's program files; empty: the folder this program runs from
    // The https address of the currency-conversion service; empty: no service, nothing is fetched.
    QString currencyService;
    // The largest QIF file read, in bytes: a larger one is refused before it is read.
    qint64 maxQifBytes = 2147483648;  // 2 GiB
    // The administrator allows a data folder on a network file system (NetworkFolders).
    bool allowNetworkFolder = false;

    // Created by the program itself (when absent) and kept for the host's run.
    std::optional<int> puQIFfiletype;
    QString progname;
    bool getoutprog = false;
    bool pulogpurged = false;  // the viewing log was purged in this run
    bool pugohome = true;      // false once the menu has handed over to another program

    // What host.ini holds for fipath and dbUsercd. --data and --user change the run's values
    // above for one run only, so save() writes these back, never the run's.
    QString iniFipath = QStringLiteral("./");
    int iniDbUsercd = 1;

    // The data folder as an absolute path.
    QString dataFolder() const;
    // fipath names the core data folder (compared inexactly: any path beginning with ".\" or "./").
    bool isCoreDataFolder() const;
    // The tables the data folder's file holds: both sets when it is the program folder itself.
    Database::Folder dataFolderKind() const;
    // fipath names a PostgreSQL server (a postgresql:// URI or service=NAME), not a folder.
    bool isServerDataFolder() const;
    // The common folder that holds the error log errlog.
    QString commonFolder() const;
    // The folder of the suite's program files as an absolute path (see progspath).
    QString programsFolder() const;

    QString iniPath() const;
    // Reads host.ini of the folder, creating the folder and a fresh host.ini when missing.
    static Host load(const QString& programFolder);
    // Writes back every value (host.ini keeps the remembered positions between runs).
    void save() const;
};

// The program folder: --home, else TALLIVAR_HOME, else the user's application data folder.
QString resolveProgramFolder(const QString& homeOption);
