#include "cli/help_command.h"

#include <cstdio>

#include "cli/command_line.h"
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
                     qUtf8Printable(callcode));
        return ExitCode::Usage;
    }
    std::fprintf(stdout, "%s\n", qUtf8Printable(*text));
    return ExitCode::Done;
}

int runGuideCommand(Host& host, const QString& code) {
    prepareHelp(host);
    const GuidePage page = guidePage(host, code, host.puUserGuid);
    if (!page.url) {
        const Message refusal = cannotShowWebPage(host, page.errorReference);
        std::fprintf(stderr, "bs419: %s\n", qUtf8Printable(refusal.text));
        return ExitCode::Refused;
    }
    std::fprintf(stdout, "%s\n", qUtf8Printable(page.url->toString()));
    return ExitCode::Done;
}
