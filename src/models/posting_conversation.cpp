#include "models/posting_conversation.h"

#include "core/dialogs.h"
#include "import/import_session.h"
#include "import/steps/post_staged.h"

PostingResult confirmAndPost(ImportSession& s, const PostingInput& in, const PostingHooks& hooks) {
    Dialogs& dialogs = s.dialogs();
    const PostedStaged outcome = postStaged(
        s, in, [&](const Message& question) { return dialogs.ask(question); }, hooks);
    showMessages(dialogs, outcome);
    return outcome.posting;
}
