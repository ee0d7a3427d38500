#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringEncoder>
#include <memory>
#include <optional>
#include <vector>

#include "data/money.h"

struct sqlite3;
struct sqlite3_stmt;

class Database;
class ServerConnection;
class ServerStatement;

// A prepared SQL statement: bind by position (from 1), step, read columns (from 0).
class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    // Bulk-row writers (see ServerCopy) need to know which engine runs the statement.
    bool onServer() const { return server_ != nullptr; }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<qint64>(value ? 1 : 0)); }
    Statement& bind(int index, Money value) { return bind(index, static_cast<qint64>(value.cents())); }
    Statement& bind(int index, const QString& value);
    // UTF-8 bytes bound as they are: SQLite reads them from the caller's memory, which must
    // hold them until the statement has stepped.
    Statement& bind(int index, QByteArrayView utf8);
    Statement& bind(int index, const QDate& value);  // an invalid date binds NULL
    Statement& bindBytes(int index, const QByteArray& value);

    // Advances to the next row; false when there is none (or the statement has run).
    bool step();
    // Runs a statement that returns no rows, then resets it for the next use.
    void run();
    void reset();

    qint64 integer(int column) const;
    bool logical(int column) const { return integer(column) != 0; }
    Money money(int column) const { return Money::fromCents(integer(column)); }
    QString text(int column) const;
    // A text's UTF-8 bytes as stored, without a copy: valid until the next step or reset.
    QByteArrayView textBytes(int column) const;
    QDate date(int column) const;
    QByteArray bytes(int column) const;
    bool isNull(int column) const;

private:
    // The parameter's own buffer, refilled in place: SQLite reads a bound text from it
    // without copying (SQLITE_STATIC) until the parameter is bound again or cleared.
    bool hasParameter(int index) const;
    QByteArray& scratch(int index);
    void bindScratch(int index, qsizetype length);

    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    std::vector<QByteArray> scratch_;  // by parameter index, from 1
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::unique_ptr<ServerStatement> server_;  // set when the database is on a server
};

// One tallivar.db: the tables of a folder, marked as this program's by its application id and
// schema version. Opening for writing writes a new file whole from its folder's image
// (fresh_images.h), or adds to the file, in one transaction, whatever the tables of its folder
// lack (every table of an empty file; the tables, columns and indexes that a file of an earlier
// version lacks) and marks it; a file of another program or of a newer version is
// refused untouched. Failures are thrown as TallivarError with the number the error trap expects.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static constexpr const char* FileName = "tallivar.db";

    enum class Mode {
        ReadWrite,  // created when missing
        ReadOnly,   // never written, so it also reads from read-only media
    };

    // Which tables the folder's file holds (see Schema's TableHome).
    enum class Folder {
        Program,   // the run-wide tables
        Data,      // the bookkeeping and suite tables
        CoreData,  // the core data folder, which is the program folder: both sets
        Common,    // the suite's common folder: the error log
    };

    // Opens the database of an existing folder. A folder that names a PostgreSQL server (see
    // ServerLocation) opens the books in that server's schema, always as a data folder.
    static std::unique_ptr<Database> open(const QString& folder, Folder kind, Mode mode = Mode::ReadWrite);
    // The same for a folder that holds every table (a core data folder).
    static std::unique_ptr<Database> open(const QString& folder, Mode mode = Mode::ReadWrite) {
        return open(folder, Folder::CoreData, mode);
    }

    // Opens the folder's file only to read it, so that a folder the user may not write still
    // serves its rows; a folder without the file gets it made, as open() makes it.
    static std::unique_ptr<Database> openToRead(const QString& folder, Folder kind);

    const QString& folder() const { return folder_; }
    QString filePath() const;
    int schemaVersion();
    // The folders (TableHome flags) whose tables this file was opened for.
    unsigned tableHomes() const { return homes_; }

    Statement prepare(const char* sql) { return Statement(*this, sql); }
    void exec(const char* sql);
    // The record number of the row the last INSERT added.
    qint64 lastInsertedRecno() const;

    // Counts rows, the deleted ones among them.
    qint64 rawCount(const QString& table);

    // Writes a consistent copy of the whole database to a new file with SQLite's online
    // backup. Refuses a path that exists; a copy that cannot be written (disk full, read-only
    // folder) is thrown as TallivarError 1105 and what was written of it is removed.
    void copyTo(const QString& path);

    sqlite3* handle() const { return db_; }
    // The server session when the books are on a server; null for a SQLite file.
    ServerConnection* server() const { return server_.get(); }
    bool isServer() const { return server_ != nullptr; }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    bool isReadOnly() const;
    bool hasTable(const QString& name);
    // Runs a statement, false instead of an error: for rolling back.
    bool tryExec(const char* sql);
    // Depth of open Transactions, for naming their savepoints.
    int& transactionDepth() { return transactionDepth_; }
    // Throws the SQLite error of the last call as a TallivarError.
    [[noreturn]] void fail(int code, const QString& statement) const;

    // On a network file system that the administrator allows: a rollback journal, the file
    // locked whole while open (NetworkFolders).
    bool onNetworkFolder() const { return network_; }

    // Refuses (2091) a file whose pages fail SQLite's quick check. Runs once for a database:
    // the first Transaction calls it, so nothing is ever written into a damaged file.
    void checkBeforeFirstWrite();

private:
    Database(QString folder, sqlite3* db);
    static std::unique_ptr<Database> openServer(const QString& setting, Mode mode);
    void takeOver(Mode mode, unsigned homes);
    void makeOurs(unsigned homes);
    [[noreturn]] void refuse(const QString& why) const;

    QString folder_;
    sqlite3* db_;
    unsigned homes_ = 0;
    int transactionDepth_ = 0;
    bool checked_ = false;
    bool network_ = false;
    bool readOnly_ = false;
    std::unique_ptr<ServerConnection> server_;
};

// All writes that belong together: commit() makes them last, destruction without commit()
// rolls every one of them back. Transactions nest (as savepoints): an inner commit lasts only
// as long as the outer transaction does, so a dry run can wrap a whole import and undo it.
// The first one on a database checks the file before anything is written to it.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool isOutermost() const { return name_.isEmpty(); }

    QByteArray name_;  // the savepoint's name; empty at the outermost level
    bool done_ = false;
};
