#pragma once

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct Host;

// What follows "bs419 suite": the subcommand, its arguments and the options given.
struct SuiteRequest {
    QString subcommand;
    QStringList arguments;
    QHash<QString, QString> options;  // by long name; a flag that is set holds an empty text

    bool isSet(const QString& name) const { return options.contains(name); }
    QString value(const QString& name) const { return options.value(name); }
};

// One subcommand of bs419 suite: a shared procedure of the suite for scripts and for the other
// programs. Each group of procedures lists its own subcommands in a file of its own
// (suite_bookkeeping_commands.h); suiteSubcommands() joins the lists, and the help, the parser
// and the checks of bs419 suite are made from it.
struct SuiteSubcommand {
    QString name;
    QString usage;                      // what follows the name in the help: "--from DATE --to DATE [--json]"
    QString summary;                    // its line in the help
    QList<QCommandLineOption> options;  // the options it takes, besides the common ones
    // The usage error of a request for it, or an empty text: run when the command line is read.
    QString (*check)(const SuiteRequest& request);
    // Runs a request that passed the check; returns the exit code.
    int (*run)(const Host& host, const SuiteRequest& request);
};

const QList<SuiteSubcommand>& suiteSubcommands();
const SuiteSubcommand* findSuiteSubcommand(const QString& name);
// "standing-orders|link-tax|categories"
QString suiteSubcommandNames();

// Every option that a subcommand takes, each once, described with the subcommands that take it:
// the options of bs419 suite.
QList<QCommandLineOption> suiteOptions();
// Each subcommand with its usage and summary, for the help of bs419 suite.
QList<std::pair<QString, QString>> suiteHelpLines();

// The usage error of a request (an unknown subcommand, an option it does not take, what its own
// check finds), or an empty text.
QString checkSuiteRequest(const SuiteRequest& request);
int runSuiteCommand(const Host& host, const SuiteRequest& request);
