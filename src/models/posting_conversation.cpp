#include "models/posting_conversation.h"

#include "core/dialogs.h"
#include "import/import_run.h"
#include "import/steps/post_staged.h"

PostingResult confirmAndPost(ImportRun& s, const PostingInput& in, const PostingHooks& hooks) {
    Dialogs& dialogs = s.dialogs();
    const PostedStaged outcome = postStaged(
        s, in, [&](const Message& question) { return dialogs.ask(question); }, hooks);
    showMessages(dialogs, outcome);
    return outcome.posting;
}
