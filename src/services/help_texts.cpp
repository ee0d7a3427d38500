#include "services/help_texts.h"

#include "core/host.h"
#include "data/message_store.h"

std::optional<QString> helpText(const QString& programFolder, const QString& callcode, bool otherLanguage) {
    MessageStore store(programFolder, MessageStore::Reading{});
    const std::optional<StoredMessage> found = store.find(callcode);
    if (!found) return std::nullopt;
    return found->textIn(otherLanguage);
}

QString balloonText(const Host& host, const QString& callcode) {
    return helpText(host.programFolder, callcode, host.PA_altlang)
        .value_or(QStringLiteral("Help message not found"));
}
