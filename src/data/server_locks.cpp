#include "data/server_locks.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_location.h"
#include "data/tallivar_error.h"

namespace {

constexpr int RecordsGate = 65536;  // added to a table's number: the gate of its records

qint32 keyOf(const QString& schema) {
    const QByteArray h = QCryptographicHash::hash(schema.toUtf8(), QCryptographicHash::Sha1);
    return static_cast<qint32>((static_cast<quint32>(static_cast<uchar>(h[0])) << 24) |
                               (static_cast<quint32>(static_cast<uchar>(h[1])) << 16) |
                               (static_cast<quint32>(static_cast<uchar>(h[2])) << 8) |
                               static_cast<quint32>(static_cast<uchar>(h[3])));
}

qint64 recordKey(qint32 schemaKey, int table, qint64 recno) {
    return (static_cast<qint64>(schemaKey & 0xFFFF) << 48) | (static_cast<qint64>(table) << 40) |
           (recno & ((qint64(1) << 40) - 1));
}

QString modeSuffix(HoldMode mode) { return mode == HoldMode::Shared ? QStringLiteral("_shared") : QString(); }

}  // namespace

int serverTableNumber(const QString& table) {
    const auto& all = Schema::tables();
    for (size_t i = 0; i < all.size(); ++i)
        if (table.compare(QLatin1String(all[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("No table %1").arg(table));
}

std::optional<LockHolder> holderFromApplicationName(const QString& name) {
    static const QRegularExpression form(QStringLiteral(R"(^(\S+) (.*)@(\S*) pid (\d+)$)"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch()) return std::nullopt;
    return LockHolder{m.captured(4).toLongLong(), m.captured(1), m.captured(2), m.captured(3)};
}

ServerLocks::ServerLocks(const QString& setting)
    : connection_(std::make_unique<ServerConnection>(ServerLocation::parse(setting))),
      schemaKey_(keyOf(connection_->location().schema)) {}

ServerLocks::~ServerLocks() = default;  // ending the session releases every lock

bool ServerLocks::call(const QString& sql) { return connection_->value(sql.toUtf8()) == QLatin1String("t"); }

bool ServerLocks::tryHold(const QString& table, HoldMode mode) {
    return call(QStringLiteral("SELECT pg_try_advisory_lock%1(%2, %3)")
                    .arg(modeSuffix(mode))
                    .arg(schemaKey_)
                    .arg(serverTableNumber(table)));
}

void ServerLocks::releaseHold(const QString& table, HoldMode mode) {
    call(QStringLiteral("SELECT pg_advisory_unlock%1(%2, %3)")
             .arg(modeSuffix(mode))
             .arg(schemaKey_)
             .arg(serverTableNumber(table)));
}

bool ServerLocks::tryLockRecord(const QString& table, qint64 recno) {
    const int number = serverTableNumber(table);
    if (!tryHold(table, HoldMode::Shared)) return false;
    if (call(QStringLiteral("SELECT pg_try_advisory_lock_shared(%1, %2)")
                 .arg(schemaKey_)
                 .arg(RecordsGate + number))) {
        if (call(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(recordKey(schemaKey_, number, recno))))
            return true;
        call(QStringLiteral("SELECT pg_advisory_unlock_shared(%1, %2)")
                 .arg(schemaKey_)
                 .arg(RecordsGate + number));
    }
    releaseHold(table, HoldMode::Shared);
    return false;
}

void ServerLocks::unlockRecord(const QString& table, qint64 recno) {
    const int number = serverTableNumber(table);
    call(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(recordKey(schemaKey_, number, recno)));
    call(
        QStringLiteral("SELECT pg_advisory_unlock_shared(%1, %2)").arg(schemaKey_).arg(RecordsGate + number));
    releaseHold(table, HoldMode::Shared);
}

bool ServerLocks::tryLockEveryRecord(const QString& table) {
    const int number = serverTableNumber(table);
    if (!tryHold(table, HoldMode::Shared)) return false;
    if (call(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(schemaKey_).arg(RecordsGate + number)))
        return true;
    releaseHold(table, HoldMode::Shared);
    return false;
}

void ServerLocks::unlockEveryRecord(const QString& table) {
    call(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)")
             .arg(schemaKey_)
             .arg(RecordsGate + serverTableNumber(table)));
    releaseHold(table, HoldMode::Shared);
}

std::optional<LockHolder> ServerLocks::otherHolder(const QString& condition) {
    const QString sql =
        QStringLiteral(
            "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
            "WHERE l.locktype = 'advisory' AND l.granted AND l.pid <> pg_backend_pid() AND (%1) "
            "ORDER BY l.pid LIMIT 1")
            .arg(condition);
    const QString name = connection_->value(sql.toUtf8());
    if (name.isNull()) return std::nullopt;
    // A session that does not say who it is still stands in the way.
    return holderFromApplicationName(name).value_or(LockHolder{0, name, QString(), QString()});
}

std::optional<LockFiles::Conflict> ServerLocks::holdConflict(const QString& table, HoldMode mode) {
    const QString key =
        QStringLiteral("l.objsubid = 2 AND l.classid = (%1::bigint & 4294967295)::oid AND l.objid = %2")
            .arg(schemaKey_)
            .arg(serverTableNumber(table));
    const QString clash =
        mode == HoldMode::Exclusive ? key : key + QStringLiteral(" AND l.mode = 'ExclusiveLock'");
    const std::optional<LockHolder> holder = otherHolder(clash);
    if (!holder) return std::nullopt;
    return LockFiles::Conflict{table, std::nullopt, holder};
}

std::optional<LockFiles::Conflict> ServerLocks::recordConflict(const QString& table,
                                                               std::optional<qint64> recno) {
    const int number = serverTableNumber(table);
    // An exclusive hold on the table stands in the way of every record.
    if (std::optional<LockFiles::Conflict> held = holdConflict(table, HoldMode::Shared)) return held;
    const QString gate =
        QStringLiteral("l.objsubid = 2 AND l.classid = (%1::bigint & 4294967295)::oid AND l.objid = %2")
            .arg(schemaKey_)
            .arg(RecordsGate + number);
    if (!recno) {
        if (std::optional<LockHolder> holder = otherHolder(gate))
            return LockFiles::Conflict{table, std::nullopt, holder};
        return std::nullopt;
    }
    if (std::optional<LockHolder> holder =
            otherHolder(gate + QStringLiteral(" AND l.mode = 'ExclusiveLock'")))
        return LockFiles::Conflict{table, std::nullopt, holder};
    const qint64 k = recordKey(schemaKey_, number, *recno);
    const QString record = QStringLiteral("l.objsubid = 1 AND l.classid = %1::oid AND l.objid = %2::oid")
                               .arg(static_cast<quint32>(static_cast<quint64>(k) >> 32))
                               .arg(static_cast<quint32>(k & 0xFFFFFFFF));
    if (std::optional<LockHolder> holder = otherHolder(record))
        return LockFiles::Conflict{table, *recno, holder};
    return std::nullopt;
}
