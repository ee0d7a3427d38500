#include "data/import_change_triggers.h"

#include "data/schema.h"

namespace ImportChangeTriggers {

const QStringList& tables() {
    static const QStringList t = {"catcodes", "catstru", "tagcodes", "banks",
                                  "bankstat", "trans",   "expelts",  "tags"};
    return t;
}

QString nameFor(const QString& table) { return QStringLiteral("importchanges_%1").arg(table); }

QStringList dropStatements() {
    QStringList out;
    for (const QString& table : tables())
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(nameFor(table));
    return out;
}

namespace {

// (OLD.deleted, OLD.a, ...) <distinct> (NEW.deleted, NEW.a, ...): an update that writes the
// same values back is no change. SQLite says IS NOT, PostgreSQL IS DISTINCT FROM.
QString changedCondition(const TableDef& def, const char* distinct) {
    QStringList before{QStringLiteral("OLD.deleted")}, after{QStringLiteral("NEW.deleted")};
    for (const FieldDef& f : def.fields) {
        before << QStringLiteral("OLD.%1").arg(QLatin1String(f.name));
        after << QStringLiteral("NEW.%1").arg(QLatin1String(f.name));
    }
    return QStringLiteral("(%1) %2 (%3)")
        .arg(before.join(QLatin1String(", ")), QLatin1String(distinct), after.join(QLatin1String(", ")));
}

// The row is one a posted import created (a range of record numbers) or changed (one row).
// prefix qualifies the history's tables, table is the watched table's name as SQL, and the
// logicals are written as the engine spells them.
QString coveredCondition(const QString& prefix, const QString& table, const QString& no) {
    const QString posted = QStringLiteral(
        "EXISTS (SELECT 1 FROM %1importrows r JOIN %1imports i ON i.importno = r.importno "
        "WHERE r.tblname = %2 AND r.kind = '%3' AND %4 AND r.deleted = %5 AND i.deleted = %5 AND "
        "i.undone = %5)");
    return QStringLiteral("(%1 OR %2)")
        .arg(posted.arg(prefix, table, QStringLiteral("B"), QStringLiteral("r.firstrec = OLD.recno"), no),
             posted.arg(prefix, table, QStringLiteral("C"),
                        QStringLiteral("r.firstrec <= OLD.recno AND r.lastrec >= OLD.recno"), no));
}

// The watched tables that live in the folders, with their definitions.
std::vector<const TableDef*> watchedIn(unsigned folders) {
    std::vector<const TableDef*> out;
    for (const QString& table : tables())
        if (const TableDef* def = Schema::find(table); def && def->livesIn(folders)) out.push_back(def);
    return out;
}

}  // namespace

QStringList createStatements(unsigned folders) {
    QStringList out;
    for (const TableDef* def : watchedIn(folders)) {
        const QString table = QLatin1String(def->name);
        out << QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN %3 AND %4 "
                   "BEGIN INSERT INTO importchanges (tblname, rowrec) VALUES ('%2', OLD.recno); END")
                   .arg(nameFor(table), table, changedCondition(*def, "IS NOT"),
                        coveredCondition(QString(), QLatin1Char('\'') + table + QLatin1Char('\''),
                                         QStringLiteral("0")));
    }
    return out;
}

const char* const UndoingSetting = "tallivar.undoing";

QString serverFunctionName() { return QStringLiteral("importchanges_note"); }

QStringList serverCreateStatements(const QString& schema) {
    // The history's tables are named with their schema: the function runs with the rights and
    // the search_path of whoever updates the row.
    const QString prefix = schema + QLatin1Char('.');
    QStringList out{
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1%2() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n"
            "  IF %3 THEN\n"
            "    INSERT INTO %1importchanges (tblname, rowrec) VALUES (TG_TABLE_NAME, OLD.recno);\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END\n"
            "$body$")
            .arg(prefix, serverFunctionName(),
                 coveredCondition(prefix, QStringLiteral("TG_TABLE_NAME"), QStringLiteral("false")))};
    // The unchanged update and the undo's own writes are told apart in WHEN, which costs no
    // call of the function.
    for (const TableDef* def : watchedIn(DataFolder)) {
        const QString table = QLatin1String(def->name);
        out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2%3").arg(nameFor(table), prefix, table)
            << QStringLiteral(
                   "CREATE TRIGGER %1 AFTER UPDATE ON %2%3 FOR EACH ROW WHEN (%4 AND "
                   "current_setting('%5', true) IS DISTINCT FROM 'on') EXECUTE FUNCTION %2%6()")
                   .arg(nameFor(table), prefix, table, changedCondition(*def, "IS DISTINCT FROM"),
                        QLatin1String(UndoingSetting), serverFunctionName());
    }
    return out;
}

int serverTriggerCount() { return static_cast<int>(watchedIn(DataFolder).size()); }

}  // namespace ImportChangeTriggers
