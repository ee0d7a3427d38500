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

// (OLD.deleted, OLD.a, ...) IS NOT (NEW.deleted, NEW.a, ...): an update that writes the same
// values back is no change.
QString changedCondition(const TableDef& def) {
    QStringList before{QStringLiteral("OLD.deleted")}, after{QStringLiteral("NEW.deleted")};
    for (const FieldDef& f : def.fields) {
        before << QStringLiteral("OLD.%1").arg(QLatin1String(f.name));
        after << QStringLiteral("NEW.%1").arg(QLatin1String(f.name));
    }
    return QStringLiteral("(%1) IS NOT (%2)")
        .arg(before.join(QLatin1String(", ")), after.join(QLatin1String(", ")));
}

// The row is one a posted import created (a range of record numbers) or changed (one row).
QString coveredCondition(const QString& table) {
    const QString posted = QStringLiteral(
        "EXISTS (SELECT 1 FROM importrows r JOIN imports i ON i.importno = r.importno "
        "WHERE r.tblname = '%1' AND r.kind = '%2' AND %3 AND r.deleted = 0 AND i.deleted = 0 AND "
        "i.undone = 0)");
    return QStringLiteral("(%1 OR %2)")
        .arg(posted.arg(table, QStringLiteral("B"), QStringLiteral("r.firstrec = OLD.recno")),
             posted.arg(table, QStringLiteral("C"),
                        QStringLiteral("r.firstrec <= OLD.recno AND r.lastrec >= OLD.recno")));
}

}  // namespace

QStringList createStatements(unsigned folders) {
    QStringList out;
    for (const QString& table : tables()) {
        const TableDef* def = Schema::find(table);
        if (!def || !def->livesIn(folders)) continue;
        out << QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN %3 AND %4 "
                   "BEGIN INSERT INTO importchanges (tblname, rowrec) VALUES ('%2', OLD.recno); END")
                   .arg(nameFor(table), table, changedCondition(*def), coveredCondition(table));
    }
    return out;
}

}  // namespace ImportChangeTriggers
