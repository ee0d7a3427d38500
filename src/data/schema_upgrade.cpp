#include "data/schema_upgrade.h"

#include <QHash>
#include <QSet>

#include "data/database.h"
#include "data/import_change_triggers.h"
#include "data/schema.h"

namespace {

QSet<QString> namesOf(Database& db, const char* type) {
    Statement s = db.prepare("SELECT lower(name) FROM sqlite_schema WHERE type = ?1");
    s.bind(1, QString::fromLatin1(type));
    QSet<QString> names;
    while (s.step()) names.insert(s.text(0));
    return names;
}

// The CREATE statement that SQLite keeps for each table, by table.
QHash<QString, QString> createTextByTable(Database& db) {
    Statement s = db.prepare("SELECT lower(name), sql FROM sqlite_schema WHERE type = 'table'");
    QHash<QString, QString> tables;
    while (s.step()) tables.insert(s.text(0), s.text(1));
    return tables;
}

// What SQLite keeps for a table made with every field of its definition: the statement as we
// give it, less IF NOT EXISTS. Any later change to the table (an added column) changes it.
QString createTextOf(const TableDef& table) {
    return Schema::createStatements(table).first().replace(QLatin1String("CREATE TABLE IF NOT EXISTS "),
                                                           QLatin1String("CREATE TABLE "));
}

QSet<QString> columnsOf(Database& db, const char* table) {
    Statement s = db.prepare("SELECT lower(name) FROM pragma_table_info(?1)");
    s.bind(1, QString::fromLatin1(table));
    QSet<QString> names;
    while (s.step()) names.insert(s.text(0));
    return names;
}

}  // namespace

// Opening a file runs this each time: a table whose kept statement is the one its definition
// makes has every field, so only the others have their columns read.
QStringList missingSchema(Database& db, unsigned folders) {
    const QHash<QString, QString> tables = createTextByTable(db);
    const QSet<QString> indexes = namesOf(db, "index");
    QStringList statements;
    for (const TableDef* table : Schema::tablesIn(folders)) {
        const auto found = tables.constFind(QString::fromLatin1(table->name).toLower());
        if (found == tables.constEnd()) {
            statements << Schema::createStatements(*table);
            continue;
        }
        if (*found != createTextOf(*table)) {
            const QSet<QString> columns = columnsOf(db, table->name);
            for (const FieldDef& field : table->fields)
                if (!columns.contains(QString::fromLatin1(field.name).toLower()))
                    statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                      .arg(QLatin1String(table->name), Schema::columnDefinition(field));
        }
        for (const IndexDef& index : table->indexes)
            if (!indexes.contains(Schema::indexName(*table, index).toLower()))
                statements << Schema::createIndexStatement(*table, index);
    }
    // Triggers last: the tables they watch and write exist by then.
    const QSet<QString> triggers = namesOf(db, "trigger");
    const QStringList wanted = ImportChangeTriggers::createStatements(folders);
    for (int i = 0; i < wanted.size(); ++i)
        if (!triggers.contains(ImportChangeTriggers::nameFor(ImportChangeTriggers::tables()[i]).toLower()))
            statements << wanted[i];
    return statements;
}
