#include "data/record_queries.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

bool hasRecord(Database& db, const QString& table, qint64 recno) {
    // The name goes into the SQL text, so only a name of the schema's list is taken.
    const TableDef* def = Schema::find(table);
    if (!def) throw TallivarError(ErrorNumber::FileMissing, "No table " + table);
    Statement s = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE recno = ?1")
                                 .arg(QLatin1String(def->name))
                                 .toUtf8()
                                 .constData());
    s.bind(1, recno);
    return s.step();
}
