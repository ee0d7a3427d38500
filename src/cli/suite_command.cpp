#include "cli/suite_command.h"

#include "cli/suite_bookkeeping_commands.h"
#include "cli/suite_tool_commands.h"

namespace {

// Takes the last name as the long one, so an option with a short name must list that first.
QString longName(const QCommandLineOption& option) { return option.names().constLast(); }

bool takes(const SuiteSubcommand& sub, const QString& option) {
    for (const QCommandLineOption& o : sub.options)
        if (longName(o) == option) return true;
    return false;
}

}  // namespace

const QList<SuiteSubcommand>& suiteSubcommands() {
    // Built on first use and never changed afterwards, so the pointers that findSuiteSubcommand
    // returns stay valid.
    static const QList<SuiteSubcommand> all = bookkeepingSubcommands() + toolSubcommands();
    return all;
}

const SuiteSubcommand* findSuiteSubcommand(const QString& name) {
    for (const SuiteSubcommand& s : suiteSubcommands())
        if (s.name == name) return &s;
    return nullptr;
}

QString suiteSubcommandNames() {
    QStringList names;
    for (const SuiteSubcommand& s : suiteSubcommands()) names << s.name;
    return names.join(QLatin1Char('|'));
}

QList<QCommandLineOption> suiteOptions() {
    QList<QCommandLineOption> options;
    QStringList seen;
    for (const SuiteSubcommand& s : suiteSubcommands())
        for (const QCommandLineOption& o : s.options) {
            if (seen.contains(longName(o))) continue;
            seen << longName(o);
            QStringList users;
            for (const SuiteSubcommand& u : suiteSubcommands())
                if (takes(u, longName(o))) users << u.name;
            options << QCommandLineOption(
                o.names(), QStringLiteral("%1 (%2)").arg(o.description(), users.join(", ")), o.valueName());
        }
    return options;
}

QList<std::pair<QString, QString>> suiteHelpLines() {
    QList<std::pair<QString, QString>> lines;
    for (const SuiteSubcommand& s : suiteSubcommands())
        lines.append({(s.name + QLatin1Char(' ') + s.usage).trimmed(), s.summary});
    return lines;
}

QString checkSuiteRequest(const SuiteRequest& request) {
    if (request.subcommand.isEmpty())
        return QStringLiteral("suite needs a SUBCOMMAND: %1").arg(suiteSubcommandNames());
    const SuiteSubcommand* sub = findSuiteSubcommand(request.subcommand);
    if (!sub)
        return QStringLiteral("\"%1\" is not a subcommand of suite: %2")
            .arg(request.subcommand, suiteSubcommandNames());
    QStringList given = request.options.keys();
    given.sort();
    for (const QString& option : given)
        if (!takes(*sub, option))
            return QStringLiteral("--%1 is not an option of suite %2").arg(option, sub->name);
    return sub->check(request);
}

int runSuiteCommand(const Host& host, const SuiteRequest& request) {
    // The lookup result is used without a test: the name must be one that checkSuiteRequest has
    // accepted.
    return findSuiteSubcommand(request.subcommand)->run(host, request);
}
