#pragma once

#include <QJsonObject>
#include <QString>

struct Host;
struct ImportEntry;

struct ImportsOptions {
    QString account;    // --account NAME: only the imports into this account
    bool json = false;  // the history as one JSON object
};

struct UndoImportOptions {
    int importno = 0;
    bool yes = false;   // answer Yes to the question
    bool json = false;  // the outcome as one JSON object
};

// Prints the import history, newest first. Returns the exit code.
int runImportsCommand(const Host& host, const ImportsOptions& options);
// Takes import N back the way "Undo this import" of the Imports screen does. Returns the exit
// code: 0 undone, 1 refused or not confirmed, 3 unexpected error.
int runUndoImportCommand(Host& host, const UndoImportOptions& options);

// One import of the history as `imports --json` lists it.
QJsonObject importJson(const ImportEntry& e);
