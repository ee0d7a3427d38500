#include "library/viewing_log.h"

#include <optional>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/database.h"
#include "data/viewing_log_queries.h"

int purgerecent(Database& data, Host& host, Dialogs& dialogs, const QDate& today) {
    host.pulogpurged = true;
    const std::optional<int> purgedays = purgeDaysOf(data, host.dbUsercd);
    if (!purgedays) {
        dialogs.message(Message{QStringLiteral("Warning"), QStringLiteral("ERROR: Not found in WSECFILE"),
                                Icon::Question, 0});
        return 0;
    }
    if (isReadOnly(data)) return 0;
    Transaction tx(data);
    const int purged = purgeViewedBefore(data, today.addDays(-*purgedays));
    tx.commit();
    return purged;
}
