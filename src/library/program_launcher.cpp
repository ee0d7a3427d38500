/*
 * Starts another program of the suite as a separate process. A request passes through a fixed
 * order of checks: the code must be in the menu's table, the file must be executable, and the open
 * screens must agree to close. Only then are the table holds released and the process started.
 * Reporting and screen handling go through hooks, which may be left empty except that start gets a
 * default.
 */
#include "library/program_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/tallivar_error.h"
#include "library/suite_menu.h"

namespace {

bool startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Input comes from the null device, so the started program does not read from this one's
    // terminal. The setting needs a QProcess object, hence no static call.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool isExecutableFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// An error the system does not number for the error trap: its "Unexpected Error" text.
constexpr int UnlistedError = 0;

}  // namespace

ProgramLauncher::ProgramLauncher(Host& host, Dialogs& dialogs, LaunchHooks hooks)
    : host_(host), dialogs_(dialogs), hooks_(std::move(hooks)) {
    // Filled in here so that later code can call start without testing it, unlike the other hooks.
    if (!hooks_.start) hooks_.start = startDetached;
}

QString ProgramLauncher::programFile(const QString& programCode) const {
    return QDir(host_.programsFolder()).filePath(programCode.toLower());
}

QStringList ProgramLauncher::arguments() const {
    QStringList out{QStringLiteral("--home"), host_.programFolder};
    // The core data folder is "./" of host.ini, which the program started reads as well.
    if (!host_.isCoreDataFolder()) out << QStringLiteral("--data") << host_.dataFolder();
    out << QStringLiteral("--user") << QString::number(host_.dbUsercd);
    return out;
}

bool ProgramLauncher::screensMayClose() const { return !hooks_.screensMayClose || hooks_.screensMayClose(); }

LaunchOutcome ProgramLauncher::doProgramfromMenu(const QString& programCode) {
    // Trimmed and upper-cased to match the table's spelling, so " bs419 " is accepted as BS419;
    // programFile lowers it again for the file name.
    const QString code = programCode.trimmed().toUpper();
    if (!menuProgramCodes().contains(code)) {
        dialogs_.message(Message{QStringLiteral("Warning"),
                                 QStringLiteral("%1 is not a program of the suite's menu").arg(programCode),
                                 Icon::Exclamation, 0});
        return LaunchOutcome::NotInTable;
    }
    const QString file = programFile(code);
    // Passes on the file name without its folder. It captures by reference, so it must not outlive
    // this call.
    const auto report = [&](int number) {
        if (hooks_.errcatcher) hooks_.errcatcher(number, QFileInfo(file).fileName());
    };
    if (!isExecutableFile(file)) {
        report(ErrorNumber::FileMissing);
        return LaunchOutcome::NotFound;
    }
    // Asked before the holds are released, so a declined request leaves them and pugohome
    // untouched.
    if (!screensMayClose()) return LaunchOutcome::Declined;
    if (hooks_.releaseHolds) hooks_.releaseHolds();
    host_.pugohome = false;
    // The arguments are built here from the host's current folders and user, not when the launcher
    // was made.
    if (!hooks_.start(file, arguments())) {
        // Gone or changed since it was looked at, the file is reported as missing.
        report(isExecutableFile(file) ? UnlistedError : ErrorNumber::FileMissing);
        return LaunchOutcome::Failed;
    }
    return LaunchOutcome::Started;
}
