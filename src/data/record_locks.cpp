#include "data/record_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>

#include "data/server_location.h"
#include "data/server_locks.h"
#include "data/tallivar_error.h"

namespace {

// The folder and file names TableHolds uses: a record lock sits on the table's own lock file.
constexpr const char* LockFolder = ".tallivar-locks";

bool setLock(int fd, qint64 recno, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = recno;
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

}  // namespace

RecordLocks::RecordLocks(QString folder) : folder_(std::move(folder)) {
    if (ServerLocation::names(folder_)) server_ = std::make_unique<ServerLocks>(folder_);
}

RecordLocks::~RecordLocks() { unlockAll(); }

int RecordLocks::lockFile(const QString& table) {
    const QString key = table.toLower();
    if (server_) return tables_[key].fd;
    if (const auto found = tables_.constFind(key); found != tables_.cend()) return found->fd;
    const QString locks = QDir(folder_).filePath(LockFolder);
    if (::mkdir(QFile::encodeName(locks).constData(), 0755) != 0 && errno != EEXIST)
        throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot create " + locks, "lock " + table);
    const QString path = QDir(locks).filePath(key + QStringLiteral(".lock"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw fileError(errno, ErrorNumber::WriteFailed, folder_, "Cannot open " + path, "lock " + table);
    tables_.insert(key, {fd, {}});
    return fd;
}

bool RecordLocks::lock(const QString& table, qint64 recno) {
    const int fd = lockFile(table);
    TableLocks& t = tables_[table.toLower()];
    if (std::find(t.recnos.begin(), t.recnos.end(), recno) != t.recnos.end()) return true;
    if (server_) {
        if (!server_->tryLockRecord(table, recno)) return false;
        t.recnos.push_back(recno);
        return true;
    }
    if (!setLock(fd, recno, F_WRLCK)) {
        if (errno == EAGAIN || errno == EACCES) return false;
        throw fileError(errno, ErrorNumber::FileInUse, folder_,
                        QStringLiteral("Cannot lock record %1 of %2").arg(recno).arg(table), "lock " + table);
    }
    t.recnos.push_back(recno);
    return true;
}

void RecordLocks::unlock(const QString& table, qint64 recno) {
    const auto found = tables_.find(table.toLower());
    if (found == tables_.end()) return;
    auto& recnos = found->recnos;
    const auto at = std::find(recnos.begin(), recnos.end(), recno);
    if (at == recnos.end()) return;
    if (server_)
        server_->unlockRecord(table, recno);
    else
        setLock(found->fd, recno, F_UNLCK);
    recnos.erase(at);
}

void RecordLocks::unlockAll() {
    if (server_) {
        for (auto t = tables_.cbegin(); t != tables_.cend(); ++t)
            for (const qint64 recno : t->recnos) server_->unlockRecord(t.key(), recno);
    } else {
        for (const TableLocks& t : std::as_const(tables_)) ::close(t.fd);  // closing drops its locks
    }
    tables_.clear();
}

std::vector<qint64> RecordLocks::locked(const QString& table) const {
    const auto found = tables_.constFind(table.toLower());
    return found == tables_.cend() ? std::vector<qint64>{} : found->recnos;
}
