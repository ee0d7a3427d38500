#pragma once

#include <QString>
#include <QStringList>

struct Host;

// The choices of bs419 show.
struct ShowOptions {
    QString topic;     // one of showTopics()
    QString account;   // only this account (accounts, statements, transactions)
    bool csv = false;  // comma-separated values in place of aligned columns
};

const QStringList& showTopics();
// The topics that can be narrowed to one account.
const QStringList& accountTopics();

// Prints what the data folder's database holds. Returns the exit code.
int runShowCommand(const Host& host, const ShowOptions& options);
