#pragma once

#include <QDateTime>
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
};

// What an import did to one table, as importrows keeps it.
struct ImportRows {
    enum class Kind { Created, Changed };
    QString table{};
    Kind kind = Kind::Created;
    qint64 firstrec = 0;  // Created: the record numbers firstrec to lastrec; Changed: the row
    qint64 lastrec = 0;
    QJsonObject image{};             // Changed: the columns it changed, as they were before
    std::vector<quint64> digests{};  // the rows as the import left them (0: no row)
};

// The import history's statements.
class ImportHistoryQueries {
public:
    explicit ImportHistoryQueries(Database& db) : db_(db) {}

    int nextImportno();
    void add(const ImportEntry& e);
    void addRows(int importno, const ImportRows& rows);
    // The record numbers first to last of a table as created by the import, with the digest of
    // each row as it is now, computed and stored inside the database.
    void addCreatedRows(int importno, const QString& table, qint64 first, qint64 last);
    std::vector<ImportEntry> newestFirst();
    std::optional<ImportEntry> find(int importno);
    std::vector<ImportRows> rowsOf(int importno);
    // The imports still posted whose file had these bytes, oldest first.
    std::vector<ImportEntry> postedWithHash(const QString& sha256);
    // The newest import into the account after importno that is still posted.
    std::optional<ImportEntry> laterPostedInto(int bankno, int importno);
    void markUndone(int importno, const QDateTime& at, int usercd);

private:
    std::vector<ImportEntry> entries(const char* sql, const std::function<void(class Statement&)>& bind);
    Database& db_;
};

// Rows of the bookkeeping tables by record number, whatever the table: what the import history
// needs to record rows and put them back. Table and column names come from the schema only.
namespace BookRows {
qint64 highestRecno(Database& db, const QString& table);
// A digest of every column of each row from first to last (the deleted mark included); 0 for a
// record number without a row.
std::vector<quint64> digests(Database& db, const QString& table, qint64 first, qint64 last);
quint64 digest(Database& db, const QString& table, qint64 recno);
// The columns named of the rows whose keyColumn holds key, up to record number upTo.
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
