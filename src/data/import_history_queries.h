#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "data/money.h"

class Database;

// One row of imports: a posted import, what shaped it and whether it has been taken back.
struct ImportEntry {
    int importno = 0;
    QDateTime importdt{};
    int usercd = 0;
    QString version{};
    QString filename{};
    qint64 filesize = 0;
    QString sha256{};  // lower-case hex, as sha256sum prints it
    QString source{};  // "Quicken" or "MS Money"
    int bankno = 0;
    QString bank_desc{};
    bool appending = false;
    int statopt = 0;
    int firststat = 0;
    Money openingbal{};
    Money plusopbal{};
    bool unreconc = false;  // UnReconcile ALL ran in the import
    int ntrans = 0;
    int nstats = 0;  // statements the posting created
    int firsttrans = 0;
    int lasttrans = 0;
    bool undone = false;
    QDateTime undonedt{};
    int undoneby = 0;
    qint64 chgstart = 0;   // the highest importchanges recno when the run started
    qint64 chgposted = 0;  // ...and when it posted: the rows changed since are above it
};

// What an import did to one table, as importrows keeps it.
struct ImportRows {
    enum class Kind { Created, Changed };
    QString table{};
    Kind kind = Kind::Created;
    qint64 firstrec = 0;  // Created: the record numbers firstrec to lastrec; Changed: the row
    qint64 lastrec = 0;
    QJsonObject image{};  // Changed: the columns it changed, as they were before
};

// The record numbers of rows that importchanges holds, by table.
using ChangedRows = QHash<QString, QSet<qint64>>;

// The import history's statements.
class ImportHistoryQueries {
public:
    explicit ImportHistoryQueries(Database& db) : db_(db) {}

    // Holds the change log until the caller's transaction ends, so that a change made by
    // another session before gets a number up to the highest read after: on a server numbers
    // are drawn when a row is written, not in the order the writers commit. SQLite's single
    // writer needs nothing.
    void holdChangeLog();
    int nextImportno();
    void add(const ImportEntry& e);
    void addRows(int importno, const ImportRows& rows);
    std::vector<ImportEntry> newestFirst();
    std::optional<ImportEntry> find(int importno);
    std::vector<ImportRows> rowsOf(int importno);
    // The imports still posted whose file had these bytes, oldest first.
    std::vector<ImportEntry> postedWithHash(const QString& sha256);
    // The newest import into the account after importno that is still posted.
    std::optional<ImportEntry> laterPostedInto(int bankno, int importno);
    void markUndone(int importno, const QDateTime& at, int usercd);
    // The rows of posted imports changed after the importchanges record number after.
    ChangedRows changedAfter(qint64 after);
    // Forgets the changes after the record number after to the rows the import changed, once
    // their before-images are back: the imports before it see them as they left them.
    void forgetChangesOf(int importno, qint64 after);
    // The rows of the table from first to last that another posted import than importno
    // changed (its before-images), ascending.
    std::vector<qint64> changedByOthers(int importno, const QString& table, qint64 first, qint64 last);
    // Records a change to a row, as the triggers do.
    void noteChange(const QString& table, qint64 recno);
    // Sets the change triggers aside for the writes that follow in the caller's transaction,
    // and brings them back: on SQLite by dropping and creating them (undone by a rollback), on
    // a server by a setting local to the transaction, never by changing the tables.
    void setTriggersAside();
    void bringTriggersBack();

private:
    std::vector<ImportEntry> entries(const char* sql, const std::function<void(class Statement&)>& bind);
    Database& db_;
};

// Rows of the bookkeeping tables by record number, whatever the table: what the import history
// needs to record rows and put them back. Table and column names come from the schema only.
namespace BookRows {
qint64 highestRecno(Database& db, const QString& table);
// The record numbers of the rows from first to last, ascending.
std::vector<qint64> recnos(Database& db, const QString& table, qint64 first, qint64 last);
// The columns named of the rows whose keyColumn holds key, up to record number upTo; on a
// server, inside a transaction, the rows stay locked until it ends.
std::vector<std::pair<qint64, QJsonObject>> images(Database& db, const QString& table,
                                                   const QString& keyColumn, qint64 key,
                                                   const QStringList& columns, qint64 upTo);
QJsonObject image(Database& db, const QString& table, qint64 recno, const QStringList& columns);
// Writes the image's columns back into the row in place.
void restore(Database& db, const QString& table, qint64 recno, const QJsonObject& image);
void markDeleted(Database& db, const QString& table, qint64 first, qint64 last);
// The values of column in the live rows outside the record numbers first to last.
QSet<qint64> valuesOutside(Database& db, const QString& table, const QString& column, qint64 first,
                           qint64 last);
// Every column but recno, deleted first, as the schema lists them.
QStringList columns(const QString& table);
}  // namespace BookRows
