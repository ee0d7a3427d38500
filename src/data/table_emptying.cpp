#include "data/table_emptying.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

void emptyTable(Database& db, const QString& table) {
    // Only a name of the schema is ever written into the statement.
    const TableDef* def = Schema::find(table);
    if (!def) throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("No table %1").arg(table));
    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(def->name)).toUtf8().constData());
}
