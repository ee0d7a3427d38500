#include "cli/help_command.h"

#include <cstdio>

#include "cli/command_line.h"
#include "core/terminal_text.h"
#include "core/host.h"
#include "services/help_content.h"
#include "services/help_texts.h"
#include "services/user_guide.h"

const QList<std::pair<QString, bool>>& languageChoices() {
    static const QList<std::pair<QString, bool>> choices = {{QStringLiteral("en"), false},
                                                            {QStringLiteral("other"), true}};
    return choices;
}

int runHelpMessage(Host& host, const QString& callcode, bool otherLanguage) {
    prepareHelp(host);
    const std::optional<QString> text = helpText(host.programFolder, callcode, otherLanguage);
    if (!text) {
        std::fprintf(stderr,
                     "bs419: \"%s\" is neither a command nor a help message code\nTry 'bs419 help --help'.\n",
                     terminalUtf8(callcode).constData());
        return ExitCode::Usage;
    }
    std::fprintf(stdout, "%s\n", terminalUtf8(*text).constData());
    return ExitCode::Done;
}

int runGuideCommand(Host& host, const QString& code) {
    prepareHelp(host);
    const GuidePage page = guidePage(host, code, host.puUserGuid);
    if (!page.url) {
        const Message refusal = cannotShowWebPage(host, page.errorReference);
        std::fprintf(stderr, "bs419: %s\n", terminalUtf8(refusal.text).constData());
        return ExitCode::Refused;
    }
    std::fprintf(stdout, "%s\n", terminalUtf8(page.url->toString()).constData());
    return ExitCode::Done;
}
