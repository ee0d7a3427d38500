#include "cli/suite_command.h"

#include "cli/suite_menu_command.h"
#include "cli/suite_rate.h"
#include "cli/suite_tabfile.h"

const QList<SuiteSubcommand>& suiteSubcommands() {
    static const QList<SuiteSubcommand> subcommands = {
        // The tab files, currency rates and the suite's menu: each has its own file and entry.
        {QStringLiteral("tabfile"), {QStringLiteral("FILE")},
         QStringLiteral("turn the runs of three or more blanks of a text file into tabs, in place"), runSuiteTabfile},
        {QStringLiteral("rate"), {QStringLiteral("FROM"), QStringLiteral("TO")},
         QStringLiteral("ask the currency-conversion service (CurrencyService) for a rate"), runSuiteRate},
        {QStringLiteral("menu"), {}, QStringLiteral("print the suite's menu bar as its headings and lines"), runSuiteMenu},
    };
    return subcommands;
}

const SuiteSubcommand* findSuiteSubcommand(const QString& name) {
    for (const SuiteSubcommand& s : suiteSubcommands())
        if (s.name == name) return &s;
    return nullptr;
}
