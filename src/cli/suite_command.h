#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct Host;

// What follows "bs419 suite SUBCOMMAND": its arguments and whether rows are printed as JSON.
struct SuiteOptions {
    QString subcommand;
    QStringList arguments;
    bool json = false;
};

// A subcommand of bs419 suite: the suite's shared procedures for scripts and the suite's other
// programs. Its entry function returns the exit code.
struct SuiteSubcommand {
    QString name;
    QStringList arguments;  // the names of the arguments it takes, as its usage writes them
    QString summary;
    std::function<int(Host& host, const SuiteOptions& options)> run;
};

// Every subcommand, in the order of the help.
const QList<SuiteSubcommand>& suiteSubcommands();
const SuiteSubcommand* findSuiteSubcommand(const QString& name);
