#include "data/database_identity.h"

#include <QStringList>

#include "data/database.h"
#include "data/schema.h"

namespace {

qint64 pragmaValue(Database& db, const char* pragma) {
    Statement s = db.prepare(pragma);
    s.step();
    return s.integer(0);
}

QStringList tablesOf(Database& db) {
    Statement s = db.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    QStringList names;
    while (s.step()) names << s.text(0);
    return names;
}

QStringList columnsOf(Database& db, const QString& table) {
    Statement s = db.prepare("SELECT name FROM pragma_table_info(?1)");
    s.bind(1, table);
    QStringList names;
    while (s.step()) names << s.text(0);
    return names;
}

// recno and deleted are accepted for any table without a look at its field list.
bool isOurColumn(const TableDef& table, const QString& column) {
    if (column.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("deleted"), Qt::CaseInsensitive) == 0)
        return true;
    for (const FieldDef& f : table.fields)
        if (column.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Every table is one of ours and holds none but our columns. Later versions only add tables
// and columns, so a file of an earlier layout passes as well.
bool holdsOnlyOurTables(Database& db, const QStringList& tables) {
    for (const QString& name : tables) {
        const TableDef* table = Schema::find(name);
        if (!table) return false;
        for (const QString& column : columnsOf(db, name))
            if (!isOurColumn(*table, column)) return false;
    }
    return true;
}

}  // namespace

FileIdentity identify(Database& db) {
    const qint64 applicationId = pragmaValue(db, "PRAGMA application_id");
    const qint64 version = pragmaValue(db, "PRAGMA user_version");
    // A marked file is judged by its version alone; its tables are not looked at.
    if (applicationId == Schema::ApplicationId) {
        if (version > Schema::Version) return FileIdentity::Newer;
        return version == Schema::Version ? FileIdentity::Current : FileIdentity::Older;
    }
    if (applicationId != 0) return FileIdentity::Foreign;
    const QStringList tables = tablesOf(db);
    if (tables.isEmpty()) return FileIdentity::Empty;
    // With id 0 both tests must hold: one unknown table or column makes the file Foreign.
    if (version == Schema::UnmarkedVersion && holdsOnlyOurTables(db, tables)) return FileIdentity::Unmarked;
    return FileIdentity::Foreign;
}
