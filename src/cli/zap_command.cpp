#include "cli/zap_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/console_dialogs.h"
#include "cli/console_navigator.h"
#include "core/host.h"
#include "core/terminal_text.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "import/maintenance/zap.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "models/zap_confirmation.h"
#include "services/error_trap.h"
#include "services/screen_services.h"

namespace {

const QString WarningTitle = QStringLiteral("Confirmation Required");

// The console Dialogs of a ZAP: the warning before the confirmation screen is a message box
// on the screens; here it is a question, and a No cancels at the confirmation that follows.
class ZapDialogs : public ConsoleDialogs {
public:
    using ConsoleDialogs::ConsoleDialogs;
    // The warning is recognised by its title alone, so WarningTitle must match the title the
    // import code sends; other messages go to the console unchanged.
    void message(const Message& m) override {
        if (m.title != WarningTitle) return ConsoleDialogs::message(m);
        warningAccepted_ = ask({m.title, m.text + QStringLiteral("\n\nDo you wish to continue?"), m.icon});
    }
    bool warningAccepted() const { return warningAccepted_; }

private:
    // Starts as false, so if the warning never came, the confirmation script declines.
    bool warningAccepted_ = false;
};

enum class Outcome { Zapped, Refused, Error };

QString outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Zapped:
            return QStringLiteral("zapped");
        case Outcome::Refused:
            return QStringLiteral("refused");
        case Outcome::Error:
            return QStringLiteral("error");
    }
    return {};
}

// Brings the messages shown during the run into the JSON, so a script can read why a run was
// refused. The safety copy is null unless the data was zapped.
QByteArray outcomeJson(Outcome outcome, const ZapResult& r, const ConsoleDialogs& dialogs) {
    QJsonArray emptied;
    for (const EmptiedTable& t : r.emptied) emptied.append(QJsonObject{{"table", t.table}, {"rows", t.rows}});
    QJsonArray messages;
    for (const auto& m : dialogs.shown()) messages.append(QJsonObject{{"title", m.title}, {"text", m.text}});
    return QJsonDocument(QJsonObject{{"outcome", outcomeName(outcome)},
                                     {"safety_copy", r.zapped ? QJsonValue(r.safetyCopy) : QJsonValue()},
                                     {"emptied", emptied},
                                     {"messages", messages}})
        .toJson(QJsonDocument::Indented);
}

}  // namespace

int runZapCommand(Host& host, const ZapOptions& options) {
    ZapDialogs dialogs(options.yes);
    ConsoleNavigator navigator;
    ImportRun session(host, dialogs);
    ScreenServices services(host, dialogs);
    ImportWizard wizard(session, services, navigator);
    bool trapped = false;
    QObject::connect(&session, &ImportRun::quitRequested, [&] { trapped = true; });
    // On the confirmation screen the answer to "Delete ALL data" decides the option chosen.
    navigator.setScript<ZapConfirmation>(QStringLiteral("BS419S06"), [&](ZapConfirmation& confirmation) {
        if (!dialogs.warningAccepted()) return;
        if (!dialogs.ask({QStringLiteral("Confirm your action"),
                          QStringLiteral("Delete ALL data of %1?").arg(host.dataFolder()), Icon::Question}))
            return;
        confirmation.optionChosen(1);
        confirmation.goOn();
    });
    ZapResult result;
    try {
        wizard.load();
    } catch (const TallivarError& e) {
        session.reportLoadFailure(e);
        trapped = true;
    }
    if (!trapped) {
        wizard.open();
        session.errorTrap().setonerror(host.progname);
        session.errorTrap().guarded([&] { result = zapAllData(wizard); });
        if (!trapped) session.errorTrap().guarded([&] { wizard.close(); });
    }
    const Outcome outcome = trapped ? Outcome::Error : result.zapped ? Outcome::Zapped : Outcome::Refused;
    if (options.json) {
        const QByteArray out = outcomeJson(outcome, result, dialogs);
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    } else if (result.zapped) {
        std::printf("Zapped %s: %zu tables emptied; the data as it was is kept in %s\n",
                    terminalUtf8(host.dataFolder()).constData(), result.emptied.size(),
                    terminalUtf8(result.safetyCopy).constData());
    }
    std::fflush(stdout);
    if (outcome == Outcome::Error) return ExitCode::Unexpected;
    return result.zapped ? ExitCode::Done : ExitCode::Refused;
}
