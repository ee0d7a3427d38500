#include "data/holds.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "data/lock_holder.h"
#include "data/server_location.h"
#include "data/server_locks.h"
#include "data/tallivar_error.h"

namespace {

constexpr const char* LockFolder = ".tallivar-locks";

bool lock(int fd, HoldMode mode) {
    return ::flock(fd, (mode == HoldMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

}  // namespace

TableHolds::TableHolds(QString folder) : folder_(std::move(folder)) {
    if (ServerLocation::names(folder_)) server_ = std::make_unique<ServerLocks>(folder_);
}

// A change of mode gives the former lock back first, as Linux does with flock, and takes it
// again when the new one is refused.
void TableHolds::holdOnServer(const QString& key, HoldMode mode) {
    const std::optional<HoldMode> former = this->mode(key);
    if (former == mode) return;
    if (former) server_->releaseHold(key, *former);
    if (!server_->tryHold(key, mode)) {
        if (!former || !server_->tryHold(key, *former)) held_.remove(key);
        const std::optional<QString> holder = server_->holderOf(key);
        throw TallivarError(ErrorNumber::FileInUse,
                            QStringLiteral("File is in use by another: %1%2")
                                .arg(key, holder ? QStringLiteral(" (held by %1)").arg(*holder) : QString()),
                            "hold " + key);
    }
    held_.insert(key, {-1, mode});
}

TableHolds::~TableHolds() { releaseAll(); }

QString TableHolds::lockPath(const QString& table) const {
    return QDir(folder_).filePath(QStringLiteral("%1/%2.lock").arg(LockFolder, table.toLower()));
}

void TableHolds::hold(const QString& table, HoldMode mode) {
    const QString key = table.toLower();
    if (server_) return holdOnServer(key, mode);
    const std::optional<Held> former =
        held_.contains(key) ? std::optional<Held>(held_.value(key)) : std::nullopt;
    int fd = former ? former->fd : -1;
    const bool fresh = fd < 0;
    if (fresh) {
        const QString locks = QDir(folder_).filePath(LockFolder);
        if (::mkdir(QFile::encodeName(locks).constData(), 0755) != 0 && errno != EEXIST)
            throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot create " + locks,
                            "hold " + table);
        fd = ::open(QFile::encodeName(lockPath(table)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot open " + lockPath(table),
                            "hold " + table);
    }
    if (!lock(fd, mode)) {
        if (fresh) {
            ::close(fd);
        } else if (!lock(fd, former->mode)) {
            // Linux drops the former lock before it tries the new one; when the former one
            // cannot be had again either, the table is no longer held.
            ::close(fd);
            held_.remove(key);
        }
        throw TallivarError(ErrorNumber::FileInUse,
                            QStringLiteral("File is in use by another: %1").arg(table), "hold " + table);
    }
    held_.insert(key, {fd, mode});
}

void TableHolds::holdAll(const QStringList& tables, HoldMode mode) {
    QStringList taken;
    try {
        for (const QString& t : tables) {
            const bool had = isHeld(t);
            hold(t, mode);
            if (!had) taken << t;
        }
    } catch (...) {
        for (const QString& t : taken) release(t);
        throw;
    }
}

void TableHolds::release(const QString& table) {
    const auto held = held_.constFind(table.toLower());
    if (held == held_.constEnd()) return;
    if (server_)
        server_->releaseHold(held.key(), held->mode);
    else
        ::close(held->fd);  // closing the descriptor drops its lock
    held_.erase(held);
}

void TableHolds::releaseAll() {
    if (server_)
        for (auto h = held_.cbegin(); h != held_.cend(); ++h) server_->releaseHold(h.key(), h->mode);
    else
        for (const Held& h : std::as_const(held_)) ::close(h.fd);
    held_.clear();
}

std::optional<HoldMode> TableHolds::mode(const QString& table) const {
    const auto held = held_.constFind(table.toLower());
    if (held == held_.constEnd()) return std::nullopt;
    return held->mode;
}

std::optional<QString> TableHolds::holderOf(const QString& table) const {
    if (server_) return server_->holderOf(table);
    const std::optional<LockHolder> holder = lockHolder(lockPath(table));
    if (!holder) return std::nullopt;
    return holder->describe();
}
