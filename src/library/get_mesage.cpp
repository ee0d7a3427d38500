#include "library/get_mesage.h"

#include "core/host.h"
#include "data/message_store.h"

QString GetMesage(const Host& host, const QString& callcode) {
    MessageStore store(host.programFolder, MessageStore::Reading{});
    const std::optional<StoredMessage> found = store.find(callcode);
    if (!found) return QStringLiteral("?????");
    return found->textIn(host.PA_altlang);
}
