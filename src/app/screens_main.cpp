// The screens' side of the program, loaded by main() only for a run with screens
// (screens_module.h).
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <memory>
#include <type_traits>

#include "core/install_paths.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "models/import_wizard.h"
#include "models/start_screen.h"
#include "screens/bs419s00.h"
#include "screens/bs419s01.h"
#include "screens/kit/form_window.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "screens/screen_table.h"
#include "screens_module.h"
#include "services/error_trap.h"
#include "services/form_geometry.h"
#include "services/help_content.h"
#include "services/screen_services.h"
#include "services/shipped_content.h"

// The start screen, then the main import screen for the rest of the run.
extern "C" Q_DECL_EXPORT int bs419RunScreens(int argc, char** argv, const HostOptions& options,
                                             const QString& file) {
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
    std::unique_ptr<ImportRun> session;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BS419S01> mainScreen;

    QObject::connect(startScreen.get(), &BS419S00::continued, [&] {
        session = std::make_unique<ImportRun>(host, dialogs);
        QObject::connect(session.get(), &ImportRun::quitRequested, &app,
                         [&] { QApplication::exit(ExitCode::Unexpected); });
        wizard = std::make_unique<ImportWizard>(*session, services, navigator);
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

// main() calls the entry through a pointer of this type.
static_assert(std::is_same_v<decltype(&bs419RunScreens), RunScreens>);
