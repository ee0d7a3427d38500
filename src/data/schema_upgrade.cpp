#include "data/schema_upgrade.h"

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

QSet<QString> columnsOf(Database& db, const char* table) {
    Statement s = db.prepare("SELECT lower(name) FROM pragma_table_info(?1)");
    s.bind(1, QString::fromLatin1(table));
    QSet<QString> names;
    while (s.step()) names.insert(s.text(0));
    return names;
}

}  // namespace

QStringList missingSchema(Database& db, unsigned folders) {
    const QSet<QString> tables = namesOf(db, "table");
    const QSet<QString> indexes = namesOf(db, "index");
    QStringList statements;
    for (const TableDef* table : Schema::tablesIn(folders)) {
        if (!tables.contains(QString::fromLatin1(table->name).toLower())) {
            statements << Schema::createStatements(*table);
            continue;
        }
        const QSet<QString> columns = columnsOf(db, table->name);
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
