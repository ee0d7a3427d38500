#include "services/message_reading.h"

#include "core/dialogs.h"
#include "core/host.h"
#include "data/message_store.h"

const QString& messagePlaceholder() {
    static const QString text = QStringLiteral(
        "Message to MERIDO GUY\nThis record did not exist but has been created.\nEdit as required and save");
    return text;
}

MessageToShow readMessageToShow(const Host& host, Dialogs& dialogs, const QString& callcode) {
    MessageToShow shown;
    shown.emesage = shown.omesage = messagePlaceholder();
    MessageStore store(host.programFolder);
    if (const std::optional<int> altlangno = store.firstAltlangno()) {
        shown.altlangno = *altlangno;
        if (const std::optional<QString> pending = store.pendingmsg(*altlangno)) {
            shown.editingAllowed = true;
            shown.pendingmsg = *pending;
        } else {
            dialogs.message(
                {QStringLiteral("Warning"), QStringLiteral("Record not found in Language"), Icon::Question});
        }
    } else {
        dialogs.message({QStringLiteral("ERROR"),
                         QStringLiteral("Messages file is empty. Cannot determine Language code"),
                         Icon::Question});
    }
    if (const std::optional<StoredMessage> found = store.find(callcode)) {
        shown.found = true;
        shown.emesage = found->mesage;
        shown.omesage = found->omesage;
    } else if (host.meridoguy && shown.editingAllowed) {
        store.add(callcode, shown.altlangno);
    }
    return shown;
}
