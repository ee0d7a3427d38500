#include "services/example_panel.h"

#include <optional>

#include "data/message_store.h"

void showExamps(ExamplePanel& objthisform, bool show, int top, int left, const QString& callcode,
                const QString& programFolder) {
    const std::optional<StoredMessage> message =
        show ? MessageStore(programFolder, MessageStore::Reading{}).find(callcode) : std::nullopt;
    if (!message) {
        objthisform.setShown(false);
        return;
    }
    objthisform.setMesage(message->mesage.trimmed());
    objthisform.setShown(true);
    objthisform.place(QStringLiteral("shapemsg"), QPoint(left, top));
    const QPoint label(left + 4, top + 2);
    objthisform.place(QStringLiteral("lblmsg"), label);
    objthisform.place(QStringLiteral("mesage"), QPoint(left + 4, label.y() + objthisform.lblmsgHeight() + 2));
}
