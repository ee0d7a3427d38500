#include "data/holds.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "data/lock_holder.h"
#include "data/tallivar_error.h"

namespace {

constexpr const char* LockFolder = ".tallivar-locks";

bool lock(int fd, HoldMode mode) {
    return ::flock(fd, (mode == HoldMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

}  // namespace

TableHolds::TableHolds(QString folder) : folder_(std::move(folder)) {}

TableHolds::~TableHolds() { releaseAll(); }

QString TableHolds::lockPath(const QString& table) const {
    return QDir(folder_).filePath(QStringLiteral("%1/%2.lock").arg(LockFolder, table.toLower()));
}

void TableHolds::hold(const QString& table, HoldMode mode) {
    const QString key = table.toLower();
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
    ::close(held->fd);  // closing the descriptor drops its lock
    held_.erase(held);
}

void TableHolds::releaseAll() {
    for (const Held& h : std::as_const(held_)) ::close(h.fd);
    held_.clear();
}

std::optional<HoldMode> TableHolds::mode(const QString& table) const {
    const auto held = held_.constFind(table.toLower());
    if (held == held_.constEnd()) return std::nullopt;
    return held->mode;
}

std::optional<QString> TableHolds::holderOf(const QString& table) const {
    const std::optional<LockHolder> holder = lockHolder(lockPath(table));
    if (!holder) return std::nullopt;
    return holder->describe();
}
