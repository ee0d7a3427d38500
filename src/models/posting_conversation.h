#pragma once

#include "import/transactions/posting.h"

class ImportRun;

// "Import all transactions" as the review screen holds the conversation: the append refusals,
// the statement option's refusals, the confirmation naming the option, then the posting and
// the count of transactions imported. Nothing is written unless the person says Yes.
PostingResult confirmAndPost(ImportRun& s, const PostingInput& in, const PostingHooks& hooks = {});
