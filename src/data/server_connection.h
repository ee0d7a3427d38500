#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "data/server_location.h"

class ServerStatement;
struct pg_conn;
struct pg_result;

// One session with a PostgreSQL server, for the books in one schema of its database. The
// session names its user, machine and process in application_name, so that a hold it has can
// be named to whoever it refuses; TCP keepalives let the server end the session (and release
// its advisory locks) within about a minute of its client's death.
class ServerConnection {
public:
    // Connects; a server that cannot be reached, refuses the login or lacks the database is
    // thrown as TallivarError 1 (the missing data folder) with the server's own reason.
    explicit ServerConnection(const ServerLocation& location);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    const ServerLocation& location() const { return location_; }
    // The setting as shown to people: it never holds a password (those are refused).
    QString displayName() const;
    pg_conn* handle() const { return conn_; }

    // Runs statements that return no rows; throws the server's error as a TallivarError.
    void exec(const QByteArray& sql);
    // The same, false instead of an error (for rolling back).
    bool tryExec(const QByteArray& sql);
    // The first column of the first row of a query, empty when it has none.
    QString value(const QByteArray& sql);

    // The server-side name of a prepared statement for the (translated) SQL, prepared once per
    // session; its number of parameters in `parameters`.
    QByteArray prepared(const QByteArray& sql, int* parameters);

    // Bulk rows (see ServerStatement): a row in COPY's text form for the COPY statement given,
    // sent with the others when the buffer is large or before any other statement runs, so
    // every statement sees every row added before it.
    void addCopyRow(const QByteArray& copySql, const QByteArray& row);
    void flushCopies();
    void discardCopies() { copies_.clear(); }
    bool inTransaction();

    // A query's rows come one at a time while it is stepped (single-row mode), so that reading
    // a table never holds it whole; the session runs nothing else meanwhile. The statement
    // reading says so here; anything else run on the session first has that statement take
    // the rest of its rows into memory, so that statements may still be stepped inside one
    // another's loops.
    void startReading(ServerStatement* statement) { reading_ = statement; }
    void stopReading(const ServerStatement* statement) {
        if (reading_ == statement) reading_ = nullptr;
    }
    // Frees the session for another command.
    void settle();

    // Rows changed by the last statement run.
    qint64 changes() const { return changes_; }
    void setChanges(qint64 n) { changes_ = n; }

    // Throws the failure of a result (or of the session when there is none) as a TallivarError
    // numbered as the error trap expects; clears the result.
    [[noreturn]] void fail(pg_result* result, const QString& statement) const;

    // "bs419 kim@desk pid 4242": what application_name carries.
    static QString applicationName();

private:
    struct Prepared {
        QByteArray name;
        int parameters;
    };
    ServerLocation location_;
    pg_conn* conn_ = nullptr;
    QHash<QByteArray, Prepared> prepared_;
    qint64 changes_ = 0;
    std::vector<std::pair<QByteArray, QByteArray>> copies_;  // COPY statement -> its rows
    qsizetype copyBytes_ = 0;
    ServerStatement* reading_ = nullptr;
};
