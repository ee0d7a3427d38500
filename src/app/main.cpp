#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "data/tallivar_error.h"
#include "cli/command_line.h"
#include "import/import_session.h"
#include "import/models/import_wizard.h"
#include "import/models/start_screen.h"
#include "screens/bs419s00.h"
#include "screens/bs419s01.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "screens/screen_table.h"
#include "screens/kit/form_window.h"
#include "services/error_trap.h"
#include "services/help_content.h"
#include "core/install_paths.h"
#include "services/form_geometry.h"
#include "services/screen_services.h"
#include "services/shipped_content.h"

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
    std::fputs("bs419: the screens need a graphical session, and neither DISPLAY nor WAYLAND_DISPLAY is set\n"
               "Without a display, import a file with 'bs419 import FILE' (see 'bs419 import --help').\n",
               stderr);
    return ExitCode::Usage;
}

// The start screen, then the main import screen for the rest of the run.
int runScreens(int argc, char** argv, const HostOptions& options, const QString& file) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bs419"));
    Host host;
    try {
        host = loadHost(options);
        loadShippedContent(host.programFolder, programDataFolder());
    } catch (const TallivarError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), e.message());
        return ExitCode::Unexpected;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        host.scrwidth = screen->size().width();
        host.scrheight = screen->size().height();
    }
    // Help that cannot be loaded is said, and the import goes on without it.
    try {
        prepareHelp(host);
    } catch (const TallivarError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"),
                             QStringLiteral("The help texts could not be loaded:\n") + e.message());
    }
    QtDialogs dialogs;
    QtNavigator navigator(dialogs, screenTable());
    ScreenServices services(host, dialogs);
    StartScreen start(host);
    auto startScreen = std::make_unique<BS419S00>(start, &services);
    std::unique_ptr<ImportSession> session;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BS419S01> mainScreen;

    QObject::connect(startScreen.get(), &BS419S00::continued, [&] {
        session = std::make_unique<ImportSession>(host, dialogs, &services);
        QObject::connect(session.get(), &ImportSession::quitRequested, &app,
                         [&] { QApplication::exit(ExitCode::Unexpected); });
        wizard = std::make_unique<ImportWizard>(*session, navigator);
        try {
            wizard->load();
        } catch (const TallivarError& e) {
            session->reportLoadFailure(e);
            return;
        }
        wizard->open();
        mainScreen = std::make_unique<BS419S01>(*wizard);
        FormWindow::setNavigatorOf(mainScreen.get(), navigator);
        dialogs.setParentWidget(mainScreen.get());
        mainScreen->show();
        // "Open with": the file the program was started with is taken as Get a QIF file takes
        // the one its dialog chooses.
        if (!file.isEmpty()) session->errorTrap().guarded([&] { wizard->openFile(file); });
    });
    startScreen->show();
    const int code = app.exec();
    // The main screen stands for the host's main window, whose place the host keeps.
    if (mainScreen) MYshutdown(QRect(mainScreen->pos(), mainScreen->size()), host);
    mainScreen.reset();
    wizard.reset();
    session.reset();
    return code;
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
    defaultTerminate = std::set_terminate(terminateProgram);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory();
        return ExitCode::Unexpected;
    }
}
