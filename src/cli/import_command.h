#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "import/intake/dates.h"
#include "models/import_wizard.h"

struct Host;

// The choices of bs419 import: what a person would click and pick on the screens.
struct ImportOptions {
    QString file;
    QifSource source = QifSource::Quicken;      // the start screen's option
    std::optional<DateBox> dateFormat;          // the date box to tick when the file leaves it open
    QString account;                            // the target account by name; empty: the row preselected
    int statements = 1;                         // the review screen's statement option: 1 single, 2 monthly
    std::optional<int> firstStatement;          // the review screen's first statement number
    int openingBalance = 2;                     // the editor's option for the first opening-balance record
    std::optional<int> furtherOpeningBalances;  // its option for every further one; none: undecided
    bool listing = false;                       // print the review listing and its balances
    bool append = false;                        // Bypass Warnings when the account holds transactions
    bool unreconcile = false;                   // UnReconcile ALL, when the review screen offers it
    bool skipDuplicates = false;                // ignore the transactions the account holds already
    bool clearAll = false;
    bool dryRun = false;  // run every step, then roll every write back
    bool yes = false;     // answer Yes to every question
    bool json = false;    // the summary as one JSON object
};

// The values of --source, --date-format and --statements and what they choose on the screens.
const QList<std::pair<QString, QifSource>>& sourceChoices();
const QList<std::pair<QString, DateBox>>& dateFormatChoices();
const QList<std::pair<QString, int>>& statementChoices();  // the review screen's statement option
// The opening-balance editor's options for --opening-balance and --further-opening-balances.
const QList<std::pair<QString, int>>& openingBalanceChoices();
const QList<std::pair<QString, int>>& furtherOpeningBalanceChoices();
QString dateFormatName(DateBox box);

// Imports the file the way a person clicks through the start, main and review screens.
// Returns the exit code: 0 posted (or would have been), 1 refused or answered No, 3 unexpected.
int runImportCommand(Host& host, const ImportOptions& options);
