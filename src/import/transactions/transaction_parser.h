#pragma once

#include <QString>

#include "import/import_run.h"
#include "import/intake/dates.h"
#include "import/staging/lines_read.h"

class ImportRun;

// The progress notice of the parse, shown every ParseProgressEveryRows lines.
inline const QString ReadingTransactions = QStringLiteral("Reading transactions");
constexpr int ParseProgressEveryRows = 5000;

// The account that receives the parsed transactions, as the transaction pre-check set it up.
struct TransactionTarget {
    int bankno = 0;                         // the target account
    int statno = 0;                         // its last statement number
    DateMode dateMode = DateMode::US;       // from the one ticked date box
    QifSource source = QifSource::Quicken;  // where the file came from
};

// Stages the transactions of one account section (noninvestaccs): the lines after the
// transaction header at `headerRow` up to the next header line or the end of the lines. Writes
// NewTrans, newElts and newTags of the workspace, message rows to msglog and
// error rows to wkerrlog.
//
// A transfer to an account that the database lacks creates that account and its statement 1 at
// once, each account in a Transaction of its own: those rows stay whatever becomes of the import.
// The caller may wrap the parse in a Transaction (a dry run): the accounts then nest inside it,
// and rolling it back removes them too.
//
// Returns the last row the parse read: the last row of the section (the caller's header scan
// goes on with the row after it and so meets the next header), or the row where an error
// stopped the parse, and whether that error was fatal (stop at once and show the errors); other
// errors leave rows in wkerrlog for the caller to find after the last section.
LinesRead noninvestaccs(ImportRun& session, int headerRow, const TransactionTarget& target);
