#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The commands of bs419 and their options: one table from which each command's parser and its
// help text are made, so that the two always agree.

// The names of an option's choices as the help and the usage errors write them: "single|monthly".
template <class T>
QString choiceNames(const QList<std::pair<QString, T>>& choices) {
    QStringList names;
    for (const auto& choice : choices) names << choice.first;
    return names.join(QLatin1Char('|'));
}

struct CommandEntry {
    QString name;                       // empty for bs419 itself: the screens
    QString arguments;                  // what follows the name in the usage line: "FILE", "add NAME"
    QString summary;                    // its line in the list of commands
    QString description;                // the opening lines of its help
    QList<QCommandLineOption> options;  // its own options, besides the common ones
    QList<std::pair<QString, QString>> subcommands = {};  // usage and summary of each, for its help
};

// bs419 without a command, and every command in the order of the help.
const CommandEntry& programEntry();
const QList<CommandEntry>& commandEntries();
// The command of that name; nullptr when there is none.
const CommandEntry* findCommand(const QString& name);

// The options every command takes, the screens too: --home, --data, --user.
const QList<QCommandLineOption>& commonOptions();
const QCommandLineOption& helpOption();     // -h, --help: every command
const QCommandLineOption& versionOption();  // -V, --version: bs419 itself

// Every option the command's parser knows: its own, the common ones, help (and version).
QList<QCommandLineOption> parserOptions(const CommandEntry& entry);

// "bs419 import --help" for a command, "bs419 --help" for programEntry().
QString helpText(const CommandEntry& entry);
// The way a usage error points to the help: "Try 'bs419 import --help'."
QString helpPointer(const CommandEntry& entry);
