#include "library/showmesage.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/message_store.h"

namespace {

QString translated(MessageStore& store, const QString& callcode, const QString& english) {
    const std::optional<StoredMessage> found = store.find(callcode);
    // Trimming serves only the test for a blank text; the stored text is returned with its spaces.
    return found && !found->omesage.trimmed().isEmpty() ? found->omesage : english;
}

}  // namespace

void showmesage(const Host& host, Dialogs& dialogs, const QString& title, const QString& text,
                const QString& titleCode, const QString& textCode, int delayMs) {
    Message box{title, text, Icon::Question, delayMs > 0 ? delayMs : 0};
    if (host.PA_altlang) {
        MessageStore store(host.programFolder, MessageStore::Reading{});
        box.title = translated(store, titleCode, title);
        box.text = translated(store, textCode, text);
    }
    dialogs.message(box);
}
