#include "library/predictions.h"

#include <optional>

#include "core/dialogs.h"
#include "data/database.h"
#include "data/predicts_queries.h"

namespace {

QString descriptionOf(const QString& screenCode) {
    return screenCode == QLatin1String("BS201S03") ? QStringLiteral("Date and descriptions in BS201S03")
                                                   : QStringLiteral("Not coded in BSCOMMON");
}

void warn(Dialogs& dialogs, const QString& text) {
    dialogs.message(Message{QStringLiteral("Warning"), text, Icon::Question, 0});
}

}  // namespace

bool getPredict(Database& data, const QString& screenCode) {
    PredictsQueries predicts(data);
    if (!predicts.tableExists()) predicts.createTable();
    // The optional separates a row that says false from no row at all; only the latter goes on to
    // be added.
    if (const std::optional<bool> found = predicts.usepredict(screenCode)) return *found;
    Transaction tx(data);
    predicts.add(screenCode, descriptionOf(screenCode), true);
    tx.commit();
    return true;
}

bool chgPredict(Database& data, Dialogs& dialogs, const QString& screenCode, bool usepredict) {
    PredictsQueries predicts(data);
    if (!predicts.tableExists()) {
        warn(dialogs, QStringLiteral("File PREDICTS not found"));
        return false;
    }
    Transaction tx(data);
    // A false result means no row was changed, and the function leaves without committing.
    if (!predicts.setUsepredict(screenCode, usepredict)) {
        warn(dialogs, QStringLiteral("Record not found in PREDICTS"));
        return false;
    }
    tx.commit();
    return true;
}
