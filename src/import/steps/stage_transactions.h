#pragma once

#include <optional>

#include "import/import_run.h"
#include "import/steps/step_outcome.h"

// What the person has set on the main screen when step 5 starts.
struct StagingRequest {
    bool importsPending = false;  // an Import of step 2, 3 or 4 is still offered
    bool ddmmyy = false;          // the ticked date boxes
    bool mmddyy = false;
    bool yymmdd = false;
    std::optional<BksRow> account;  // the row of bks chosen; none when no row is
    bool appending = false;         // append mode confirmed through Bypass Warnings
    QifSource source = QifSource::Quicken;
};

// What step 5 staged, or why it did not.
struct TransactionsStaged : StepOutcome {
    bool offerBypass = false;  // the account holds transactions: append mode may lift the refusal
    bool showErrors = false;   // the error log holds what stopped the step
    // Rows staged for review (NewTrans, newElts, newTags), numbered from 1 in staging order.
    qint64 transactions = 0;
    qint64 elements = 0;
    qint64 tags = 0;
};

// Step 5, "Transactions": the file must hold one account's transactions and the earlier
// steps' imports must be done, one date layout ticked, a file of QIF lines in the run and an
// account chosen that banks holds and that is ready (or in append mode). Then every
// transaction section is staged; the step is Done only when something was staged without a
// logged error, ready for the review screen.
TransactionsStaged stageTransactions(ImportRun& run, const StagingRequest& request);
