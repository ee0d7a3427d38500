#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "cli/command_line.h"
#include "screens_module.h"

#ifndef BS419_SCREENS_FROM_PROGRAM
#error \
    "BS419_SCREENS_FROM_PROGRAM must name the folder of the screens module relative to the installed program"
#endif

namespace {

// Written without allocating: there may be no memory left to build a text in.
void reportOutOfMemory() { std::fputs("bs419: stopped: the program ran out of memory\n", stderr); }

std::terminate_handler defaultTerminate = nullptr;

// An exception that cannot unwind to main (through the window system's event loop, say) ends
// here; running out of memory still gets its line and the exit status of an unexpected error.
[[noreturn]] void terminateProgram() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            reportOutOfMemory();
            std::_Exit(ExitCode::Unexpected);
        } catch (...) {
        }
    }
    if (defaultTerminate) defaultTerminate();  // names any other exception, then aborts
    std::abort();
}

// Qt aborts when it finds no display to connect to; say so and name the headless way instead.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int refuseWithoutDisplay() {
    std::fputs(
        "bs419: the screens need a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set\n"
        "Without a display, import a file with 'bs419 import FILE' (see 'bs419 import --help').\n",
        stderr);
    return ExitCode::Usage;
}

// The installed module lives in the library folder, the built one beside the program.
QStringList screensModuleCandidates() {
    const QDir programDir =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absoluteDir();
    const QString name = QLatin1String(ScreensModuleName);
    return {QDir::cleanPath(programDir.filePath(QStringLiteral(BS419_SCREENS_FROM_PROGRAM "/") + name)),
            programDir.filePath(name)};
}

// The module's entry; null, with the reason in `why`, when it cannot be loaded. The module
// stays loaded for the rest of the run.
RunScreens loadScreens(QString& why) {
    why = QStringLiteral("%1 was not found beside the program").arg(QLatin1String(ScreensModuleName));
    for (const QString& candidate : screensModuleCandidates()) {
        if (!QFileInfo::exists(candidate)) continue;
        QLibrary module(candidate);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (const auto entry = reinterpret_cast<RunScreens>(module.resolve(RunScreensSymbol))) return entry;
        why = module.errorString();
    }
    return nullptr;
}

int runScreens(int argc, char** argv, const HostOptions& options, const QString& file) {
    QString why;
    const RunScreens entry = loadScreens(why);
    if (entry) return entry(argc, argv, options, file);
    std::fprintf(stderr, "bs419: the screens cannot be started: %s\n", qUtf8Printable(why));
    return ExitCode::Unexpected;
}

// Screens or a headless command, as the arguments ask.
int run(int argc, char** argv) {
    const ParsedCommand command = parseCommandLine(Arguments::decode(argc, argv));
    if (command.command.isEmpty() && command.usageError.isEmpty()) {
        if (!hasDisplay()) return refuseWithoutDisplay();
        return runScreens(argc, argv, command.host, command.screensFile);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bs419"));
    return runHeadlessCommand(command);
}

}  // namespace

// The error trap records running out of memory inside an event handler; anywhere else it
// ends the program here, with a line that says so.
int main(int argc, char** argv) {
    // Over the file-size limit (ulimit -f) a write then fails with EFBIG and is reported like a
    // full disk, instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    defaultTerminate = std::set_terminate(terminateProgram);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
        return ExitCode::Unexpected;
    }
}
