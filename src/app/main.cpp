#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <utility>

#include "data/tallivar_error.h"
#include "cli/command_line.h"
#include "import/models/import_wizard.h"
#include "import/models/start_screen.h"
#include "screens/bs419s00.h"
#include "screens/bs419s01.h"
#include "screens/kit/qt_dialogs.h"

namespace {

// "Open with": the file the program was started with answers the first file choice, as if the
// person had picked it in the dialog of "Get a QIF file"; later choices open the dialog.
class OpenedFileDialogs : public QtDialogs {
public:
    explicit OpenedFileDialogs(QString file) : file_(std::move(file)) {}
    std::optional<QString> chooseFile(const QString& folder, const QString& pattern) override {
        if (file_.isEmpty()) return QtDialogs::chooseFile(folder, pattern);
        return std::exchange(file_, QString());
    }

private:
    QString file_;
};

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
    } catch (const TallivarError& e) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), e.message());
        return ExitCode::Unexpected;
    }
    OpenedFileDialogs dialogs(file);
    StartScreen start(host);
    auto startScreen = std::make_unique<BS419S00>(start);
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BS419S01> mainScreen;

    QObject::connect(startScreen.get(), &BS419S00::continued, [&] {
        wizard = std::make_unique<ImportWizard>(host, dialogs);
        QObject::connect(wizard.get(), &ImportWizard::quitRequested, &app, [&] { QApplication::exit(ExitCode::Unexpected); });
        try {
            wizard->load();
        } catch (const TallivarError& e) {
            wizard->reportLoadFailure(e);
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
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommand command = parseCommandLine(Arguments::decode(argc, argv));
    if (command.command.isEmpty() && command.usageError.isEmpty()) {
        if (!hasDisplay()) return refuseWithoutDisplay();
        return runScreens(argc, argv, command.host, command.screensFile);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bs419"));
    return runHeadlessCommand(command);
}
