#include "import/history/import_undo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "data/checked_copy.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/import_history_queries.h"
#include "data/server_schema.h"
#include "data/tallivar_error.h"
#include "import/history/import_record.h"

namespace {

const QString NothingChanged = QStringLiteral("\n\nNothing has been changed");

struct Created {
    qint64 first = 1;
    qint64 last = 0;  // none: first > last
};

// What an undo writes: per table the record numbers to mark deleted, and the rows to put back.
struct UndoPlan {
    ImportEntry entry;
    std::map<QString, Created> created;
    std::vector<ImportRows> changed;
    std::map<QString, std::vector<qint64>> toDelete;  // ascending
    QStringList kept;
};

UndoResult refused(const QString& why) {
    UndoResult r;
    r.refusal = why + NothingChanged;
    return r;
}

QString text(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// The row as the person knows it.
QString describe(Database& db, const QString& table, qint64 recno) {
    const QJsonObject r = BookRows::image(db, table, recno, BookRows::columns(table));
    if (table == QLatin1String("trans"))
        return QStringLiteral("transaction %1 (%2, %3)")
            .arg(text(r, "transno"), text(r, "cheqdt"), text(r, "paidto"));
    if (table == QLatin1String("expelts"))
        return QStringLiteral("element %1 of transaction %2").arg(text(r, "eltno"), text(r, "transno"));
    if (table == QLatin1String("tags"))
        return QStringLiteral("the class of element %1 of transaction %2")
            .arg(text(r, "eltno"), text(r, "transno"));
    if (table == QLatin1String("bankstat"))
        return QStringLiteral("statement %1 of account number %2").arg(text(r, "statno"), text(r, "bankno"));
    if (table == QLatin1String("banks")) return QStringLiteral("the account %1").arg(text(r, "bank_desc"));
    if (table == QLatin1String("catcodes")) return QStringLiteral("the category %1").arg(text(r, "catcd"));
    if (table == QLatin1String("catstru"))
        return QStringLiteral("the link of category number %1 to its parent").arg(text(r, "catno"));
    if (table == QLatin1String("tagcodes")) return QStringLiteral("the class %1").arg(text(r, "tagcd"));
    return QStringLiteral("record %1 of %2").arg(recno).arg(table);
}

QSet<qint64> valuesOutside(Database& db, const UndoPlan& p, const QString& table, const QString& column) {
    const auto it = p.created.find(table);
    const Created none;
    const Created& c = it == p.created.end() ? none : it->second;
    return BookRows::valuesOutside(db, table, column, c.first, c.last);
}

// The live rows the import created in a table, with the columns asked for.
std::vector<std::pair<qint64, QJsonObject>> createdRows(Database& db, const UndoPlan& p, const QString& table,
                                                        const QStringList& columns) {
    std::vector<std::pair<qint64, QJsonObject>> out;
    const auto it = p.created.find(table);
    if (it == p.created.end()) return out;
    QStringList withDeleted = columns;
    withDeleted << QStringLiteral("deleted");
    for (qint64 recno = it->second.first; recno <= it->second.last; ++recno) {
        QJsonObject row = BookRows::image(db, table, recno, withDeleted);
        if (row.isEmpty() || row.value(QLatin1String("deleted")).toInteger() != 0) continue;
        out.emplace_back(recno, row);
    }
    return out;
}

qint64 number(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toInteger(); }

// Which reference rows the import created stay because a live row that stays uses them.
std::map<QString, QSet<qint64>> keptReferenceRows(Database& db, UndoPlan& p) {
    std::map<QString, QSet<qint64>> kept;
    QSet<qint64> usedCats = valuesOutside(db, p, QStringLiteral("expelts"), QStringLiteral("catno")) |
                            valuesOutside(db, p, QStringLiteral("catstru"), QStringLiteral("dadno")) |
                            valuesOutside(db, p, QStringLiteral("catstru"), QStringLiteral("catno")) |
                            valuesOutside(db, p, QStringLiteral("STorders"), QStringLiteral("catno"));
    // A kept category keeps its link to its parent, and so its parent.
    const auto links =
        createdRows(db, p, QStringLiteral("catstru"), {QStringLiteral("dadno"), QStringLiteral("catno")});
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [recno, link] : links) {
            if (kept["catstru"].contains(recno) || !usedCats.contains(number(link, "catno"))) continue;
            kept["catstru"].insert(recno);
            usedCats.insert(number(link, "dadno"));
            grew = true;
        }
    }
    for (const auto& [recno, cat] : createdRows(db, p, QStringLiteral("catcodes"), {"catno", "catcd"}))
        if (usedCats.contains(number(cat, "catno"))) {
            kept["catcodes"].insert(recno);
            p.kept << QStringLiteral("category %1").arg(text(cat, "catcd"));
        }

    const QSet<qint64> usedTags = valuesOutside(db, p, QStringLiteral("tags"), QStringLiteral("tagnum")) |
                                  valuesOutside(db, p, QStringLiteral("expelts"), QStringLiteral("tagnum"));
    for (const auto& [recno, tag] : createdRows(db, p, QStringLiteral("tagcodes"), {"tagnum", "tagcd"}))
        if (usedTags.contains(number(tag, "tagnum"))) {
            kept["tagcodes"].insert(recno);
            p.kept << QStringLiteral("class %1").arg(text(tag, "tagcd"));
        }

    const QSet<qint64> usedBanks =
        valuesOutside(db, p, QStringLiteral("trans"), QStringLiteral("bankno")) |
        valuesOutside(db, p, QStringLiteral("expelts"), QStringLiteral("bankno")) |
        valuesOutside(db, p, QStringLiteral("expelts"), QStringLiteral("xfrbankno")) |
        valuesOutside(db, p, QStringLiteral("STorders"), QStringLiteral("bankno"));
    QSet<qint64> keptBanks;
    for (const auto& [recno, bank] : createdRows(db, p, QStringLiteral("banks"), {"bankno", "bank_desc"}))
        if (usedBanks.contains(number(bank, "bankno"))) {
            kept["banks"].insert(recno);
            keptBanks.insert(number(bank, "bankno"));
            p.kept << QStringLiteral("account %1").arg(text(bank, "bank_desc"));
        }
    // The statements of a kept account stay with it.
    for (const auto& [recno, stat] : createdRows(db, p, QStringLiteral("bankstat"), {"bankno"}))
        if (keptBanks.contains(number(stat, "bankno"))) kept["bankstat"].insert(recno);
    return kept;
}

void planDeletions(Database& db, UndoPlan& p) {
    const std::map<QString, QSet<qint64>> kept = keptReferenceRows(db, p);
    for (const auto& [table, c] : p.created) {
        const auto k = kept.find(table);
        std::vector<qint64>& rows = p.toDelete[table];
        for (qint64 recno : BookRows::recnos(db, table, c.first, c.last))
            if (k == kept.end() || !k->second.contains(recno)) rows.push_back(recno);
    }
}

// The first row the undo would write that has been changed since the import was posted.
std::optional<QString> firstChangedRow(Database& db, const UndoPlan& p) {
    const ChangedRows changed = ImportHistoryQueries(db).changedAfter(p.entry.chgposted);
    if (changed.isEmpty()) return std::nullopt;
    for (const auto& [table, rows] : p.toDelete) {
        const QSet<qint64> inTable = changed.value(table);
        for (qint64 recno : rows)
            if (inTable.contains(recno)) return describe(db, table, recno);
    }
    for (const ImportRows& r : p.changed)
        if (changed.value(r.table).contains(r.firstrec)) return describe(db, r.table, r.firstrec);
    return std::nullopt;
}

std::variant<UndoPlan, UndoResult> plan(Database& db, int importno) {
    ImportHistoryQueries history(db);
    const std::optional<ImportEntry> entry = history.find(importno);
    if (!entry) return refused(QStringLiteral("There is no import %1").arg(importno));
    if (entry->undone)
        return refused(QStringLiteral("Import %1 was undone on %2 already")
                           .arg(importno)
                           .arg(entry->undonedt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    if (const std::optional<ImportEntry> later = history.laterPostedInto(entry->bankno, importno))
        return refused(
            QStringLiteral("Import %1 cannot be undone: import %2 into %3, made after it, is still "
                           "posted\n\nUndo import %2 first")
                .arg(importno)
                .arg(later->importno)
                .arg(later->bank_desc));
    UndoPlan p;
    p.entry = *entry;
    for (ImportRows& r : history.rowsOf(importno)) {
        if (r.kind == ImportRows::Kind::Created)
            p.created[r.table] = {r.firstrec, r.lastrec};
        else
            p.changed.push_back(std::move(r));
    }
    planDeletions(db, p);
    if (const std::optional<QString> row = firstChangedRow(db, p))
        return refused(QStringLiteral("Import %1 cannot be undone: %2 has been changed since the import")
                           .arg(importno)
                           .arg(*row));
    return p;
}

UndoResult outcomeOf(const UndoPlan& p) {
    UndoResult r;
    r.account = p.entry.bank_desc;
    r.kept = p.kept;
    r.restored = static_cast<int>(p.changed.size());
    const auto count = [&](const char* table) {
        const auto it = p.toDelete.find(QLatin1String(table));
        return it == p.toDelete.end() ? 0 : static_cast<int>(it->second.size());
    };
    r.transactions = count("trans");
    r.statements = count("bankstat");
    return r;
}

// Marks the rows deleted, a run of consecutive record numbers at a time.
void markDeleted(Database& db, const QString& table, const std::vector<qint64>& rows) {
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        BookRows::markDeleted(db, table, rows[i], rows[j]);
        i = j + 1;
    }
}

// Marks the import's rows deleted with the change triggers set aside, inside the undo's
// transaction: through them the marking of a million rows costs a third more, and the import,
// undone, covers none of them. The few rows another posted import changed are recorded by hand.
void markCreatedRowsDeleted(Database& db, const UndoPlan& p) {
    ImportHistoryQueries history(db);
    for (const auto& [table, rows] : p.toDelete) {
        if (rows.empty()) continue;
        for (qint64 recno : history.changedByOthers(p.entry.importno, table, rows.front(), rows.back()))
            if (std::binary_search(rows.begin(), rows.end(), recno)) history.noteChange(table, recno);
    }
    history.setTriggersAside();
    for (const auto& [table, rows] : p.toDelete) markDeleted(db, table, rows);
    history.bringTriggersBack();
}

// The holds an undo needs: every table it may write, exclusively; afterwards as they were.
class UndoHolds {
public:
    explicit UndoHolds(TableHolds& holds) : holds_(holds) {
        for (const QString& t : tables())
            if (const std::optional<HoldMode> mode = holds_.mode(t)) former_.insert(t, *mode);
    }
    ~UndoHolds() {
        for (const QString& t : tables()) {
            try {
                if (former_.contains(t))
                    holds_.hold(t, former_.value(t));
                else
                    holds_.release(t);
            } catch (const TallivarError&) {
                // A shared hold given back for an exclusive one cannot be refused by another
                // holder; the run goes on without it otherwise.
            }
        }
    }
    std::optional<QString> holdAll() {
        for (const QString& t : tables()) {
            try {
                holds_.hold(t, HoldMode::Exclusive);
            } catch (const TallivarError& e) {
                if (e.number() != ErrorNumber::FileInUse) throw;
                return QStringLiteral("the table %1 is in use by %2")
                    .arg(t, holds_.holderOf(t).value_or(QStringLiteral("another user")));
            }
        }
        return std::nullopt;
    }

    static QStringList tables() {
        QStringList t = ImportRecord::bookTables();
        t << QStringLiteral("imports") << QStringLiteral("importrows") << QStringLiteral("importchanges");
        return t;
    }

private:
    TableHolds& holds_;
    QHash<QString, HoldMode> former_;
};

const QString IncompleteSuffix = QStringLiteral(".incomplete");

// What an undo killed while it wrote its safety copy left behind: never a copy, so it goes. No
// other undo or ZAP of the folder is running, as this one holds the tables they write.
void removeIncompleteCopies(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("tallivar-before-undo-*") + IncompleteSuffix + '*'},
                       QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

std::vector<ExpectedRows> rowsOfTablesWritten(Database& db) {
    std::vector<ExpectedRows> rows;
    for (const QString& table : UndoHolds::tables()) rows.push_back({table, db.rawCount(table)});
    return rows;
}

UndoResult copyRefused(int importno, const TallivarError& e) {
    return refused(
        QStringLiteral(
            "Import %1 cannot be undone: the safety copy of the database could not be written\n\n%2")
            .arg(importno)
            .arg(e.message()));
}

// Writes the safety copy; why the undo cannot go on when it cannot be written.
std::optional<UndoResult> safetyCopyRefusal(Database& source, const QString& copy,
                                            const std::vector<ExpectedRows>& expected, int importno) {
    try {
        writeCheckedCopy(source, copy, copy + IncompleteSuffix, expected);
    } catch (const TallivarError& e) {
        return copyRefused(importno, e);
    }
    return std::nullopt;
}

// The undo's writes, inside the caller's transaction.
void takeBack(Database& db, const UndoPlan& p, const QDateTime& now, int usercd) {
    ImportHistoryQueries history(db);
    // Undone first, so that the triggers do not keep the undo's own writes as changes to it.
    history.markUndone(p.entry.importno, now, usercd);
    markCreatedRowsDeleted(db, p);
    for (const ImportRows& r : p.changed) BookRows::restore(db, r.table, r.firstrec, r.image);
    history.forgetChangesOf(p.entry.importno, p.entry.chgstart);
}

// Books on a server are copied on a session of their own while this one writes the undo: that
// session sees only what is committed, so the books as they were before the undo, and the undo
// commits only once the copy is whole; a copy that fails takes the undo back with it.
std::optional<UndoResult> undoBesideItsCopy(Database& db, const UndoPlan& p, const QString& copy,
                                            const std::vector<ExpectedRows>& expected, const QDateTime& now,
                                            int usercd) {
    std::unique_ptr<Database> reader;
    try {
        reader = Database::open(db.folder(), Database::Folder::Data, Database::Mode::ReadOnly);
    } catch (const TallivarError& e) {
        return copyRefused(p.entry.importno, e);
    }
    Transaction tx(db);
    // Declared after the transaction: should the undo fail, the copy is waited for before the
    // transaction rolls back.
    std::future<std::optional<UndoResult>> copying = std::async(
        std::launch::async, [&] { return safetyCopyRefusal(*reader, copy, expected, p.entry.importno); });
    takeBack(db, p, now, usercd);
    if (std::optional<UndoResult> refusal = copying.get()) return refusal;
    tx.commit();
    return std::nullopt;
}

}  // namespace

QString undoSafetyCopyName(int importno, const QDateTime& at) {
    return QStringLiteral("tallivar-before-undo-%1-%2.db")
        .arg(importno)
        .arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// On a server its roles decide, whatever rights code the person claims: only the role owning
// the books' schema may take an import back, as only it may clear all data.
std::optional<UndoResult> refusedToNonOwner(Database& db, int importno) {
    ServerConnection* server = db.server();
    if (!server || sessionOwnsSchema(*server)) return std::nullopt;
    return refused(QStringLiteral("Import %1 cannot be undone: only the role %2, which owns the books on the "
                                  "server, may undo an import")
                       .arg(importno)
                       .arg(serverSchemaOwner(*server)));
}

UndoResult checkUndo(Database& db, int importno) {
    if (auto r = refusedToNonOwner(db, importno)) return *r;
    auto p = plan(db, importno);
    if (auto* r = std::get_if<UndoResult>(&p)) return *r;
    return outcomeOf(std::get<UndoPlan>(p));
}

UndoResult undoImport(Database& db, TableHolds& holds, int importno, int usercd, const QString& programFolder,
                      const UndoHooks& hooks) {
    if (auto r = refusedToNonOwner(db, importno)) return *r;
    UndoHolds held(holds);
    if (const std::optional<QString> busy = held.holdAll())
        return refused(QStringLiteral("Import %1 cannot be undone: %2").arg(importno).arg(*busy));
    auto planned = plan(db, importno);
    if (auto* r = std::get_if<UndoResult>(&planned)) return *r;
    const UndoPlan& p = std::get<UndoPlan>(planned);

    // As ZAP's: a damaged file gets no copy; the copy is whole under its name or not there.
    db.checkBeforeFirstWrite();
    // Books on a server are copied into a SQLite file in the program folder, as ZAP copies them.
    const QString copyFolder = db.isServer() ? programFolder : db.folder();
    removeIncompleteCopies(copyFolder);
    const QDateTime now = hooks.now ? hooks.now() : QDateTime::currentDateTime();
    const QString copy = QDir(copyFolder).filePath(undoSafetyCopyName(importno, now));
    const std::vector<ExpectedRows> expected = rowsOfTablesWritten(db);
    if (db.isServer()) {
        if (auto r = undoBesideItsCopy(db, p, copy, expected, now, usercd)) return *r;
    } else {
        if (auto r = safetyCopyRefusal(db, copy, expected, importno)) return *r;
        Transaction tx(db);
        takeBack(db, p, now, usercd);
        tx.commit();
    }

    UndoResult r = outcomeOf(p);
    r.undone = true;
    r.safetyCopy = copy;
    return r;
}
