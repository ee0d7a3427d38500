#include "data/server_connection.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QSysInfo>
#include <utility>
#include <vector>

#include "data/server_statement.h"
#include "data/tallivar_error.h"

namespace {

QString userName() {
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? QString::number(::getuid()) : QString::fromLocal8Bit(user);
}

// The numbers the error trap chooses its messages by, from the SQLSTATE's class.
int errorNumberFor(const QByteArray& state) {
    if (state == "53100") return ErrorNumber::WriteFailed;  // disk full
    if (state == "53200") return ErrorNumber::OutOfMemory;
    if (state.startsWith("08")) return ErrorNumber::FileMissing;  // the connection went
    if (state == "40001" || state == "40P01" || state == "55P03") return ErrorNumber::FileInUse;
    if (state == "25006") return ErrorNumber::ReadOnlyMedia;  // a read-only transaction
    if (state.startsWith("XX")) return ErrorNumber::TableCorrupted;
    return 0;
}

}  // namespace

QString ServerConnection::applicationName() {
    return QStringLiteral("bs419 %1@%2 pid %3")
        .arg(userName(), QSysInfo::machineHostName())
        .arg(::getpid())
        .left(63);
}

ServerConnection::ServerConnection(const ServerLocation& location) : location_(location) {
    const QByteArray conninfo = location.conninfo.toUtf8();
    const QByteArray appName = applicationName().toUtf8();
    const QByteArray options =
        "-c DateStyle=ISO -c client_min_messages=warning -c search_path=" + location.schema.toUtf8();
    // The setting comes first so that these, written after it, are what the session gets.
    const std::vector<const char*> keys = {"dbname",           "application_name", "client_encoding",
                                           "keepalives",       "keepalives_idle",  "keepalives_interval",
                                           "keepalives_count", "options",          nullptr};
    const std::vector<const char*> values = {conninfo.constData(),
                                             appName.constData(),
                                             "UTF8",
                                             "1",
                                             "30",
                                             "10",
                                             "3",
                                             options.constData(),
                                             nullptr};
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(conn_) == CONNECTION_OK) return;
    const QString reason = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQfinish(conn_);
    conn_ = nullptr;
    throw TallivarError(
        ErrorNumber::FileMissing,
        QStringLiteral("Folder not found: %1 (the server says: %2)").arg(displayName(), reason),
        QStringLiteral("connect to %1").arg(displayName()));
}

ServerConnection::~ServerConnection() { PQfinish(conn_); }

QString ServerConnection::displayName() const {
    if (location_.schema == QLatin1String(ServerLocation::DefaultSchema)) return location_.conninfo;
    return QStringLiteral("%1 (schema %2)").arg(location_.conninfo, location_.schema);
}

void ServerConnection::fail(pg_result* result, const QString& statement) const {
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    QString why = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
    if (why.isEmpty()) why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    PQclear(result);
    const QString message = QStringLiteral("%1 (%2)").arg(why, displayName());
    const int number = state.isEmpty() && PQstatus(conn_) != CONNECTION_OK ? ErrorNumber::FileMissing
                                                                           : errorNumberFor(state);
    if (state == "53100") throw TallivarError::diskFull(displayName(), message, statement);
    throw TallivarError(number, message, statement);
}

void ServerConnection::settle() {
    if (ServerStatement* reading = std::exchange(reading_, nullptr)) reading->takeRestIntoMemory();
}

bool ServerConnection::inTransaction() {
    settle();
    return PQtransactionStatus(conn_) == PQTRANS_INTRANS;
}

void ServerConnection::addCopyRow(const QByteArray& copySql, const QByteArray& row) {
    if (copies_.empty() || copies_.back().first != copySql) copies_.emplace_back(copySql, QByteArray());
    copies_.back().second += row;
    copyBytes_ += row.size();
    if (copyBytes_ > 16 * 1024 * 1024) flushCopies();
}

void ServerConnection::flushCopies() {
    if (copies_.empty()) return;
    settle();
    auto pending = std::move(copies_);
    copies_.clear();
    copyBytes_ = 0;
    for (const auto& [sql, rows] : pending) {
        PGresult* r = PQexec(conn_, sql.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) fail(r, QString::fromUtf8(sql));
        PQclear(r);
        if (PQputCopyData(conn_, rows.constData(), static_cast<int>(rows.size())) != 1 ||
            PQputCopyEnd(conn_, nullptr) != 1)
            fail(nullptr, QString::fromUtf8(sql));
        r = PQgetResult(conn_);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) {
            while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
            fail(r, QString::fromUtf8(sql));
        }
        PQclear(r);
        while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
    }
}

void ServerConnection::exec(const QByteArray& sql) {
    settle();
    flushCopies();
    PGresult* r = PQexec(conn_, sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(r, QString::fromUtf8(sql));
    PQclear(r);
}

// Only rollbacks come here: rows not yet sent were added after the last statement, so inside
// what is being rolled back.
bool ServerConnection::tryExec(const QByteArray& sql) {
    settle();
    discardCopies();
    PGresult* r = PQexec(conn_, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

QString ServerConnection::value(const QByteArray& sql) {
    settle();
    flushCopies();
    PGresult* r = PQexec(conn_, sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail(r, QString::fromUtf8(sql));
    const QString out =
        PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return out;
}

QByteArray ServerConnection::prepared(const QByteArray& sql, int* parameters) {
    if (const auto found = prepared_.constFind(sql); found != prepared_.cend()) {
        *parameters = found->parameters;
        return found->name;
    }
    settle();
    const QByteArray name = "bs419_" + QByteArray::number(prepared_.size() + 1);
    PGresult* r = PQprepare(conn_, name.constData(), sql.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r, QString::fromUtf8(sql));
    PQclear(r);
    r = PQdescribePrepared(conn_, name.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r, QString::fromUtf8(sql));
    *parameters = PQnparams(r);
    PQclear(r);
    prepared_.insert(sql, {name, *parameters});
    return name;
}
