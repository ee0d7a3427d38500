#include "data/server_locks.h"

#include <QCryptographicHash>

#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_location.h"
#include "data/tallivar_error.h"

namespace {

qint32 keyOf(const QString& schema) {
    const QByteArray h = QCryptographicHash::hash(schema.toUtf8(), QCryptographicHash::Sha1);
    return static_cast<qint32>((static_cast<quint32>(static_cast<uchar>(h[0])) << 24) |
                               (static_cast<quint32>(static_cast<uchar>(h[1])) << 16) |
                               (static_cast<quint32>(static_cast<uchar>(h[2])) << 8) |
                               static_cast<quint32>(static_cast<uchar>(h[3])));
}

}  // namespace

int serverTableNumber(const QString& table) {
    const auto& all = Schema::tables();
    for (size_t i = 0; i < all.size(); ++i)
        if (table.compare(QLatin1String(all[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("No table %1").arg(table));
}

ServerLocks::ServerLocks(const QString& setting)
    : connection_(std::make_unique<ServerConnection>(ServerLocation::parse(setting))),
      schemaKey_(keyOf(connection_->location().schema)) {}

ServerLocks::~ServerLocks() = default;  // ending the session releases every lock

bool ServerLocks::call(const QString& sql) { return connection_->value(sql.toUtf8()) == QLatin1String("t"); }

bool ServerLocks::tryHold(const QString& table, HoldMode mode) {
    return call(QStringLiteral("SELECT pg_try_advisory_lock%1(%2, %3)")
                    .arg(mode == HoldMode::Shared ? QStringLiteral("_shared") : QString())
                    .arg(schemaKey_)
                    .arg(serverTableNumber(table)));
}

void ServerLocks::releaseHold(const QString& table, HoldMode mode) {
    call(QStringLiteral("SELECT pg_advisory_unlock%1(%2, %3)")
             .arg(mode == HoldMode::Shared ? QStringLiteral("_shared") : QString())
             .arg(schemaKey_)
             .arg(serverTableNumber(table)));
}

namespace {

qint64 recordKey(qint32 schemaKey, int table, qint64 recno) {
    return (static_cast<qint64>(schemaKey & 0xFFFF) << 48) | (static_cast<qint64>(table) << 40) |
           (recno & ((qint64(1) << 40) - 1));
}

}  // namespace

bool ServerLocks::tryLockRecord(const QString& table, qint64 recno) {
    if (!tryHold(table, HoldMode::Shared)) return false;
    if (call(QStringLiteral("SELECT pg_try_advisory_lock(%1)")
                 .arg(recordKey(schemaKey_, serverTableNumber(table), recno))))
        return true;
    releaseHold(table, HoldMode::Shared);
    return false;
}

void ServerLocks::unlockRecord(const QString& table, qint64 recno) {
    call(QStringLiteral("SELECT pg_advisory_unlock(%1)")
             .arg(recordKey(schemaKey_, serverTableNumber(table), recno)));
    releaseHold(table, HoldMode::Shared);
}

void ServerLocks::releaseEverything() { connection_->exec("SELECT pg_advisory_unlock_all()"); }

std::optional<QString> ServerLocks::holderOf(const QString& table) {
    const QString sql =
        QStringLiteral(
            "SELECT a.application_name || ' (role ' || a.usename || ')' FROM pg_locks l "
            "JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
            "AND l.objsubid = 2 AND l.classid = (%1::bigint & 4294967295)::oid "
            "AND l.objid = %2 AND l.pid <> pg_backend_pid() AND l.granted ORDER BY l.pid LIMIT 1")
            .arg(schemaKey_)
            .arg(serverTableNumber(table));
    const QString holder = connection_->value(sql.toUtf8());
    if (holder.isEmpty()) return std::nullopt;
    return holder;
}
