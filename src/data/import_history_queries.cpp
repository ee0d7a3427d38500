#include "data/import_history_queries.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "data/database.h"
#include "data/import_change_triggers.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

namespace {

QDateTime storedDateTime(const QString& text) {
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

QString dateTimeText(const QDateTime& at) {
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

ImportEntry readEntry(const Statement& q) {
    ImportEntry e;
    int c = 0;
    e.importno = static_cast<int>(q.integer(c++));
    e.importdt = storedDateTime(q.text(c++));
    e.usercd = static_cast<int>(q.integer(c++));
    e.version = q.text(c++);
    e.filename = q.text(c++);
    e.filesize = q.integer(c++);
    e.sha256 = q.text(c++);
    e.source = q.text(c++);
    e.bankno = static_cast<int>(q.integer(c++));
    e.bank_desc = q.text(c++);
    e.appending = q.logical(c++);
    e.statopt = static_cast<int>(q.integer(c++));
    e.firststat = static_cast<int>(q.integer(c++));
    e.openingbal = q.money(c++);
    e.plusopbal = q.money(c++);
    e.unreconc = q.logical(c++);
    e.ntrans = static_cast<int>(q.integer(c++));
    e.nstats = static_cast<int>(q.integer(c++));
    e.firsttrans = static_cast<int>(q.integer(c++));
    e.lasttrans = static_cast<int>(q.integer(c++));
    e.undone = q.logical(c++);
    e.undonedt = storedDateTime(q.text(c++));
    e.undoneby = static_cast<int>(q.integer(c++));
    e.chgstart = q.integer(c++);
    e.chgposted = q.integer(c++);
    return e;
}

const TableDef& definition(const QString& table) {
    const TableDef* def = Schema::find(table);
    if (!def) throw TallivarError(ErrorNumber::NotATable, QStringLiteral("No table %1").arg(table));
    return *def;
}

const FieldDef* field(const TableDef& def, const QString& column) {
    for (const FieldDef& f : def.fields)
        if (column == QLatin1String(f.name)) return &f;
    return nullptr;
}

// The column of a table by name: only names the schema knows ever reach SQL text.
QString checkedColumn(const TableDef& def, const QString& column) {
    if (column == QLatin1String("deleted") || field(def, column)) return column;
    throw TallivarError(ErrorNumber::NotATable, QStringLiteral("No column %1 in %2").arg(column, def.name));
}

bool isNumeric(const TableDef& def, const QString& column) {
    const FieldDef* f = field(def, column);
    if (!f) return true;  // deleted
    return f->kind == FieldKind::Number || f->kind == FieldKind::Money || f->kind == FieldKind::Logical;
}

QJsonValue columnValue(const Statement& q, int c, bool numeric) {
    if (q.isNull(c)) return QJsonValue(QJsonValue::Null);
    return numeric ? QJsonValue(q.integer(c)) : QJsonValue(q.text(c));
}

}  // namespace

// SHARE ROW EXCLUSIVE waits for every transaction that has written importchanges (their
// ROW EXCLUSIVE) and keeps new writers out until the posting commits; it is ours alone, so two
// postings also never draw the same import number.
void ImportHistoryQueries::holdChangeLog() {
    if (db_.isServer()) db_.exec("LOCK TABLE importchanges IN SHARE ROW EXCLUSIVE MODE");
}

int ImportHistoryQueries::nextImportno() {
    Statement q = db_.prepare("SELECT COALESCE(MAX(importno), 0) + 1 FROM imports");
    q.step();
    return static_cast<int>(q.integer(0));
}

void ImportHistoryQueries::add(const ImportEntry& e) {
    Statement q = db_.prepare(
        "INSERT INTO imports (importno, importdt, usercd, version, filename, filesize, sha256, source, "
        "bankno, bank_desc, appending, statopt, firststat, openingbal, plusopbal, unreconc, ntrans, nstats, "
        "firsttrans, lasttrans, chgstart, chgposted) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
        "?21, ?22)");  // posted: undone, undonedt and undoneby keep their defaults
    q.bind(1, e.importno).bind(2, dateTimeText(e.importdt)).bind(3, e.usercd).bind(4, e.version);
    q.bind(5, e.filename).bind(6, e.filesize).bind(7, e.sha256).bind(8, e.source);
    q.bind(9, e.bankno).bind(10, e.bank_desc).bind(11, e.appending).bind(12, e.statopt);
    q.bind(13, e.firststat).bind(14, e.openingbal).bind(15, e.plusopbal).bind(16, e.unreconc);
    q.bind(17, e.ntrans).bind(18, e.nstats).bind(19, e.firsttrans).bind(20, e.lasttrans);
    q.bind(21, e.chgstart).bind(22, e.chgposted);
    q.run();
}

void ImportHistoryQueries::addRows(int importno, const ImportRows& rows) {
    Statement q = db_.prepare(
        "INSERT INTO importrows (importno, tblname, kind, firstrec, lastrec, image) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const bool created = rows.kind == ImportRows::Kind::Created;
    q.bind(1, importno).bind(2, rows.table).bind(3, created ? QStringLiteral("C") : QStringLiteral("B"));
    q.bind(4, rows.firstrec).bind(5, rows.lastrec);
    q.bind(6,
           created ? QString() : QString::fromUtf8(QJsonDocument(rows.image).toJson(QJsonDocument::Compact)));
    q.run();
}

std::vector<ImportEntry> ImportHistoryQueries::entries(const char* sql,
                                                       const std::function<void(Statement&)>& bind) {
    Statement q = db_.prepare(sql);
    if (bind) bind(q);
    std::vector<ImportEntry> out;
    while (q.step()) out.push_back(readEntry(q));
    return out;
}

#define ENTRY_SELECT                                                                           \
    "SELECT importno, importdt, usercd, version, filename, filesize, sha256, source, bankno, " \
    "bank_desc, appending, statopt, firststat, openingbal, plusopbal, unreconc, ntrans, "      \
    "nstats, firsttrans, lasttrans, undone, undonedt, undoneby, chgstart, chgposted FROM imports "

std::vector<ImportEntry> ImportHistoryQueries::newestFirst() {
    return entries(ENTRY_SELECT "WHERE deleted = 0 ORDER BY importno DESC", {});
}

std::optional<ImportEntry> ImportHistoryQueries::find(int importno) {
    auto found = entries(ENTRY_SELECT "WHERE deleted = 0 AND importno = ?1",
                         [&](Statement& q) { q.bind(1, importno); });
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<ImportEntry> ImportHistoryQueries::postedWithHash(const QString& sha256) {
    return entries(ENTRY_SELECT "WHERE deleted = 0 AND undone = 0 AND sha256 = ?1 ORDER BY importno",
                   [&](Statement& q) { q.bind(1, sha256); });
}

std::optional<ImportEntry> ImportHistoryQueries::laterPostedInto(int bankno, int importno) {
    auto found = entries(ENTRY_SELECT
                         "WHERE deleted = 0 AND undone = 0 AND bankno = ?1 AND importno > ?2 "
                         "ORDER BY importno DESC LIMIT 1",
                         [&](Statement& q) { q.bind(1, bankno).bind(2, importno); });
    if (found.empty()) return std::nullopt;
    return found.front();
}

#undef ENTRY_SELECT

std::vector<ImportRows> ImportHistoryQueries::rowsOf(int importno) {
    Statement q = db_.prepare(
        "SELECT tblname, kind, firstrec, lastrec, image FROM importrows "
        "WHERE deleted = 0 AND importno = ?1 ORDER BY recno");
    q.bind(1, importno);
    std::vector<ImportRows> out;
    while (q.step()) {
        ImportRows r;
        r.table = q.text(0);
        r.kind = q.text(1) == QLatin1String("C") ? ImportRows::Kind::Created : ImportRows::Kind::Changed;
        r.firstrec = q.integer(2);
        r.lastrec = q.integer(3);
        if (r.kind == ImportRows::Kind::Changed)
            r.image = QJsonDocument::fromJson(q.text(4).toUtf8()).object();
        out.push_back(std::move(r));
    }
    return out;
}

void ImportHistoryQueries::markUndone(int importno, const QDateTime& at, int usercd) {
    Statement q =
        db_.prepare("UPDATE imports SET undone = 1, undonedt = ?2, undoneby = ?3 WHERE importno = ?1");
    q.bind(1, importno).bind(2, dateTimeText(at)).bind(3, usercd);
    q.run();
}

ChangedRows ImportHistoryQueries::changedAfter(qint64 after) {
    Statement q = db_.prepare("SELECT tblname, rowrec FROM importchanges WHERE deleted = 0 AND recno > ?1");
    q.bind(1, after);
    ChangedRows out;
    while (q.step()) out[q.text(0)].insert(q.integer(1));
    return out;
}

void ImportHistoryQueries::forgetChangesOf(int importno, qint64 after) {
    Statement q = db_.prepare(
        "UPDATE importchanges SET deleted = 1 WHERE deleted = 0 AND recno > ?2 AND EXISTS (SELECT 1 FROM "
        "importrows r WHERE r.tblname = importchanges.tblname AND r.kind = 'B' AND r.firstrec = "
        "importchanges.rowrec AND r.importno = ?1 AND r.deleted = 0)");
    q.bind(1, importno).bind(2, after);
    q.run();
}

std::vector<qint64> ImportHistoryQueries::changedByOthers(int importno, const QString& table, qint64 first,
                                                          qint64 last) {
    Statement q = db_.prepare(
        "SELECT DISTINCT r.firstrec FROM importrows r JOIN imports i ON i.importno = r.importno "
        "WHERE r.tblname = ?2 AND r.kind = 'B' AND r.firstrec BETWEEN ?3 AND ?4 AND r.importno <> ?1 "
        "AND r.deleted = 0 AND i.deleted = 0 AND i.undone = 0 ORDER BY r.firstrec");
    q.bind(1, importno).bind(2, table).bind(3, first).bind(4, last);
    std::vector<qint64> out;
    while (q.step()) out.push_back(q.integer(0));
    return out;
}

void ImportHistoryQueries::noteChange(const QString& table, qint64 recno) {
    Statement q = db_.prepare("INSERT INTO importchanges (tblname, rowrec) VALUES (?1, ?2)");
    q.bind(1, table).bind(2, recno);
    q.run();
}

namespace {

void setUndoing(Database& db, const char* value) {
    db.exec(QStringLiteral("SELECT set_config('%1', '%2', true)")
                .arg(QLatin1String(ImportChangeTriggers::UndoingSetting), QLatin1String(value))
                .toUtf8()
                .constData());
}

}  // namespace

void ImportHistoryQueries::setTriggersAside() {
    if (db_.isServer()) return setUndoing(db_, "on");
    for (const QString& sql : ImportChangeTriggers::dropStatements()) db_.exec(sql.toUtf8().constData());
}

void ImportHistoryQueries::bringTriggersBack() {
    if (db_.isServer()) return setUndoing(db_, "off");
    for (const QString& sql : ImportChangeTriggers::createStatements(DataFolder))
        db_.exec(sql.toUtf8().constData());
}

namespace BookRows {

QStringList columns(const QString& table) {
    QStringList out{QStringLiteral("deleted")};
    for (const FieldDef& f : definition(table).fields) out << QLatin1String(f.name);
    return out;
}

qint64 highestRecno(Database& db, const QString& table) {
    const QByteArray sql =
        QStringLiteral("SELECT COALESCE(MAX(recno), 0) FROM %1").arg(definition(table).name).toUtf8();
    Statement q = db.prepare(sql.constData());
    q.step();
    return q.integer(0);
}

std::vector<qint64> recnos(Database& db, const QString& table, qint64 first, qint64 last) {
    const QByteArray sql = QStringLiteral("SELECT recno FROM %1 WHERE recno BETWEEN ?1 AND ?2 ORDER BY recno")
                               .arg(definition(table).name)
                               .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, first).bind(2, last);
    std::vector<qint64> out;
    while (q.step()) out.push_back(q.integer(0));
    return out;
}

std::vector<std::pair<qint64, QJsonObject>> images(Database& db, const QString& table,
                                                   const QString& keyColumn, qint64 key,
                                                   const QStringList& cols, qint64 upTo) {
    const TableDef& def = definition(table);
    QStringList checked;
    for (const QString& c : cols) checked << checkedColumn(def, c);
    // On a server another session may change a row between this read and the caller's own
    // update of it, which would leave that change out of the before-image: inside a
    // transaction the rows are locked until it ends. SQLite's single writer needs nothing.
    const QByteArray sql =
        QStringLiteral("SELECT recno, %1 FROM %2 WHERE %3 = ?1 AND recno <= ?2 ORDER BY recno%4")
            .arg(checked.join(QLatin1String(", ")), def.name, checkedColumn(def, keyColumn),
                 db.isServer() && db.transactionDepth() > 0 ? QStringLiteral(" FOR UPDATE") : QString())
            .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, key).bind(2, upTo);
    std::vector<std::pair<qint64, QJsonObject>> out;
    while (q.step()) {
        QJsonObject image;
        for (int c = 0; c < checked.size(); ++c)
            image.insert(checked[c], columnValue(q, c + 1, isNumeric(def, checked[c])));
        out.emplace_back(q.integer(0), image);
    }
    return out;
}

QJsonObject image(Database& db, const QString& table, qint64 recno, const QStringList& cols) {
    const TableDef& def = definition(table);
    QStringList checked;
    for (const QString& c : cols) checked << checkedColumn(def, c);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE recno = ?1")
                               .arg(checked.join(QLatin1String(", ")), def.name)
                               .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, recno);
    QJsonObject out;
    if (!q.step()) return out;
    for (int c = 0; c < checked.size(); ++c)
        out.insert(checked[c], columnValue(q, c, isNumeric(def, checked[c])));
    return out;
}

void restore(Database& db, const QString& table, qint64 recno, const QJsonObject& image) {
    const TableDef& def = definition(table);
    QStringList sets;
    const QStringList keys = image.keys();
    for (int i = 0; i < keys.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(checkedColumn(def, keys[i])).arg(i + 2);
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE recno = ?1")
                               .arg(def.name, sets.join(QLatin1String(", ")))
                               .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, recno);
    for (int i = 0; i < keys.size(); ++i) {
        const QJsonValue v = image.value(keys[i]);
        if (v.isNull())
            q.bind(i + 2, QDate());  // binds NULL
        else if (isNumeric(def, keys[i]))
            q.bind(i + 2, static_cast<qint64>(v.toInteger()));
        else
            q.bind(i + 2, v.toString());
    }
    q.run();
}

void markDeleted(Database& db, const QString& table, qint64 first, qint64 last) {
    const QByteArray sql = QStringLiteral("UPDATE %1 SET deleted = 1 WHERE recno BETWEEN ?1 AND ?2")
                               .arg(definition(table).name)
                               .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, first).bind(2, last);
    q.run();
}

QSet<qint64> valuesOutside(Database& db, const QString& table, const QString& column, qint64 first,
                           qint64 last) {
    const TableDef& def = definition(table);
    const QByteArray sql =
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE deleted = 0 AND (recno < ?1 OR recno > ?2)")
            .arg(checkedColumn(def, column), def.name)
            .toUtf8();
    Statement q = db.prepare(sql.constData());
    q.bind(1, first).bind(2, last);
    QSet<qint64> out;
    while (q.step()) out.insert(q.integer(0));
    return out;
}

}  // namespace BookRows
