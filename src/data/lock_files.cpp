#include "data/lock_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>

#include "data/shared_files.h"
#include "data/tallivar_error.h"

namespace LockFiles {

namespace {

struct flock asFlock(const LockRange& range, short type) {
    struct flock f {};
    f.l_type = type;
    f.l_whence = SEEK_SET;
    f.l_start = range.start;
    f.l_len = range.length;
    return f;
}

}  // namespace

LockRange sharedHold() { return {0, 1, false}; }
LockRange exclusiveHold() { return {0, 0, true}; }
LockRange record(qint64 recno) { return {recno, 1, true}; }
LockRange everyRecord() { return {1, 0, true}; }

QString lockFolderOf(const QString& folder) { return QDir(folder).filePath(QLatin1String(Folder)); }

int openLockFile(const QString& folder, const QString& table, const QString& statement) {
    SharedFiles::makeSharedFolder(folder, QLatin1String(Folder), statement);
    return SharedFiles::openShared(
        QDir(lockFolderOf(folder)).filePath(table.toLower() + QLatin1String(".lock")), statement);
}

bool tryLock(int fd, const LockRange& range, const QString& statement) {
    struct flock f = asFlock(range, range.write ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &f) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    throw TallivarError(ErrorNumber::FileInUse,
                        QStringLiteral("Cannot lock: %1").arg(QString::fromLocal8Bit(strerror(errno))),
                        statement);
}

void unlock(int fd, const LockRange& range) {
    struct flock f = asFlock(range, F_UNLCK);
    (void)::fcntl(fd, F_OFD_SETLK, &f);
}

QString Conflict::describe() const {
    const QString who = holder ? holder->describe() : QStringLiteral("another user");
    if (record)
        return QStringLiteral("record %1 of the table %2 is locked by %3").arg(*record).arg(table, who);
    return QStringLiteral("the table %1 is in use by %2").arg(table, who);
}

std::optional<Conflict> conflictWith(int fd, const QString& folder, const QString& table,
                                     const LockRange& range, const QString& exceptFile) {
    struct flock f = asFlock(range, range.write ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_GETLK, &f) != 0 || f.l_type == F_UNLCK) return std::nullopt;
    const LockRange found{f.l_start, f.l_len, f.l_type == F_WRLCK};
    Conflict c;
    c.table = table;
    // A write lock that starts past byte 0 and ends somewhere is record locks (one holder's
    // neighbouring records may show as one range): the first is named.
    if (found.write && found.start >= 1 && found.length > 0) c.record = found.start;
    c.holder = holderOf(lockFolderOf(folder), table, found, exceptFile);
    return c;
}

}  // namespace LockFiles
