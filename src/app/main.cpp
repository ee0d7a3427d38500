#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <memory>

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

namespace {

// The start screen, then the main import screen for the rest of the run.
int runScreens(int argc, char** argv, const HostOptions& options) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bs419"));
    Host host;
    try {
        host = loadHost(options);
    } catch (const TallivarError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), e.message());
        return ExitCode::Unexpected;
    }
    QtDialogs dialogs;
    QtNavigator navigator(dialogs, screenTable());
    StartScreen start(host);
    auto startScreen = std::make_unique<BS419S00>(start);
    std::unique_ptr<ImportSession> session;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BS419S01> mainScreen;

    QObject::connect(startScreen.get(), &BS419S00::continued, [&] {
        session = std::make_unique<ImportSession>(host, dialogs);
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
        dialogs.setParentWidget(mainScreen.get());
        mainScreen->show();
    });
    startScreen->show();
    const int code = app.exec();
    mainScreen.reset();
    wizard.reset();
    session.reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const ParsedCommand command = parseCommandLine(arguments);
    if (command.command.isEmpty() && command.usageError.isEmpty()) return runScreens(argc, argv, command.host);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bs419"));
    return runHeadlessCommand(command);
}
