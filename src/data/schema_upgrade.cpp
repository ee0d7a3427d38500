#include "data/schema_upgrade.h"

#include <QHash>
#include <QSet>

#include "data/database.h"
#include "data/schema.h"

namespace {

QSet<QString> namesOf(Database& db, const char* type) {
    Statement s = db.prepare("SELECT lower(name) FROM sqlite_schema WHERE type = ?1");
    s.bind(1, QString::fromLatin1(type));
    QSet<QString> names;
    while (s.step()) names.insert(s.text(0));
    return names;
}

// The columns of every table, by table, in one query: opening a file runs this each time.
QHash<QString, QSet<QString>> columnsByTable(Database& db) {
    Statement s = db.prepare(
        "SELECT lower(t.name), lower(c.name) FROM sqlite_schema AS t, pragma_table_info(t.name) AS c "
        "WHERE t.type = 'table'");
    QHash<QString, QSet<QString>> columns;
    while (s.step()) columns[s.text(0)].insert(s.text(1));
    return columns;
}

}  // namespace

QStringList missingSchema(Database& db, unsigned folders) {
    const QHash<QString, QSet<QString>> tables = columnsByTable(db);
    const QSet<QString> indexes = namesOf(db, "index");
    QStringList statements;
    for (const TableDef* table : Schema::tablesIn(folders)) {
        const auto found = tables.constFind(QString::fromLatin1(table->name).toLower());
        if (found == tables.constEnd()) {
            statements << Schema::createStatements(*table);
            continue;
        }
        const QSet<QString>& columns = *found;
        for (const FieldDef& field : table->fields)
            if (!columns.contains(QString::fromLatin1(field.name).toLower()))
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                  .arg(QLatin1String(table->name), Schema::columnDefinition(field));
        for (const IndexDef& index : table->indexes)
            if (!indexes.contains(Schema::indexName(*table, index).toLower()))
                statements << Schema::createIndexStatement(*table, index);
    }
    return statements;
}
