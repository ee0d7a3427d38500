#include "data/holds.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "data/tallivar_error.h"

namespace {
constexpr const char* LockFolder = ".tallivar-locks";
}

TableHolds::TableHolds(QString folder) : folder_(std::move(folder)) {}

TableHolds::~TableHolds() { releaseAll(); }

QString TableHolds::lockPath(const QString& table) const {
    return QDir(folder_).filePath(QStringLiteral("%1/%2.lock").arg(LockFolder, table.toLower()));
}

void TableHolds::hold(const QString& table, HoldMode mode) {
    const QString key = table.toLower();
    int fd = fds_.value(key, -1);
    const bool fresh = fd < 0;
    if (fresh) {
        const QString locks = QDir(folder_).filePath(LockFolder);
        if (::mkdir(QFile::encodeName(locks).constData(), 0755) != 0 && errno != EEXIST)
            throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot create " + locks, "hold " + table);
        fd = ::open(QFile::encodeName(lockPath(table)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot open " + lockPath(table), "hold " + table);
    }
    if (::flock(fd, (mode == HoldMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (fresh) ::close(fd);
        throw TallivarError(ErrorNumber::FileInUse,
                            QStringLiteral("File is in use by another: %1").arg(table), "hold " + table);
    }
    fds_.insert(key, fd);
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
    const int fd = fds_.take(table.toLower());
    if (fd >= 0) ::close(fd);  // closing the descriptor drops its lock
}

void TableHolds::releaseAll() {
    for (int fd : std::as_const(fds_)) ::close(fd);
    fds_.clear();
}
