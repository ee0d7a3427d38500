#include "cli/suite_tool_commands.h"

#include "cli/suite_menu_command.h"
#include "cli/suite_rate.h"
#include "cli/suite_tabfile.h"

namespace {

QCommandLineOption jsonOption() {
    return QCommandLineOption(QStringLiteral("json"), QStringLiteral("print the rows as JSON"));
}

// An empty text means the request passes; otherwise the text is the usage error.
QString takesOneFile(const SuiteRequest& r) {
    return r.arguments.size() == 1 ? QString() : QStringLiteral("suite tabfile takes FILE");
}

QString takesTwoCodes(const SuiteRequest& r) {
    return r.arguments.size() == 2 ? QString() : QStringLiteral("suite rate takes FROM TO");
}

QString takesNothing(const SuiteRequest& r) {
    return r.arguments.isEmpty() ? QString() : QStringLiteral("suite menu takes no arguments");
}

}  // namespace

QList<SuiteSubcommand> toolSubcommands() {
    return {
        {QStringLiteral("tabfile"),
         QStringLiteral("FILE [--json]"),
         QStringLiteral("turn the runs of three or more blanks of a text file into tabs, in place"),
         {jsonOption()},
         takesOneFile,
         runSuiteTabfile},
        {QStringLiteral("rate"),
         QStringLiteral("FROM TO [--json]"),
         QStringLiteral("ask the currency-conversion service (CurrencyService) for a rate"),
         {jsonOption()},
         takesTwoCodes,
         runSuiteRate},
        {QStringLiteral("menu"),
         QStringLiteral("[--json]"),
         QStringLiteral("print the suite's menu bar as its headings and lines"),
         {jsonOption()},
         takesNothing,
         runSuiteMenu},
    };
}
