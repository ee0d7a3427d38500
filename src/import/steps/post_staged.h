#pragma once

#include <functional>

#include "import/steps/step_outcome.h"
#include "import/transactions/posting.h"

class ImportRun;

// What posting did: the rows written (counted, in a dry run) and whether the review must
// offer the error log.
struct PostedStaged : StepOutcome {
    PostingResult posting;
};

// The person's answer to the confirmation naming the statement option; true means Yes.
using PostingConfirmation = std::function<bool(const Message& question)>;

// "Import all transactions": every refusal of posting (an append that would change the
// account's balance, no statement option, monthly statements without a cleared transaction),
// then the confirmation through `confirm`, then the posting and its count. Nothing is written
// unless `confirm` says Yes; a posting that fails throws as postTransactions does.
PostedStaged postStaged(ImportRun& run, const PostingInput& in, const PostingConfirmation& confirm,
                        const PostingHooks& hooks = {});
