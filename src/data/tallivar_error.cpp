#include "data/tallivar_error.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

TallivarError::TallivarError(int number, const QString& message, const QString& statement,
                             const QString& procedure, int line)
    : std::runtime_error(message.toStdString()),
      number_(number),
      message_(message),
      statement_(statement),
      procedure_(procedure),
      line_(line) {}

TallivarError TallivarError::diskFull(const QString& folder, const QString& message,
                                      const QString& statement) {
    TallivarError e(ErrorNumber::WriteFailed, message, statement);
    e.fullDiskFolder_ = folder;
    return e;
}

TallivarError TallivarError::damaged(const QString& file, const QString& message, const QString& statement) {
    TallivarError e(ErrorNumber::TableCorrupted, message, statement);
    e.damagedFile_ = file;
    return e;
}

namespace {

QString fileSizeLimitText(const QString& folder) {
    rlimit limit{};
    const QString bytes = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                              ? QStringLiteral("%1 bytes").arg(static_cast<qulonglong>(limit.rlim_cur))
                              : QStringLiteral("its limit");
    return QStringLiteral("A file in %1 reached the largest size this process may write (%2, ulimit -f)")
        .arg(folder, bytes);
}

QString relativeNote(const QString& folder) {
    return QDir::isRelativePath(folder) ? QStringLiteral(
                                              " (a relative path, taken from the folder the program "
                                              "was started in: %1)")
                                              .arg(QDir::currentPath())
                                        : QString();
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

bool isImmutable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
    ::close(fd);
    return immutable;
}

QString folderCause(int errnoValue, const QString& folder, const QString& naming) {
    if (folder.isEmpty()) return {};
    const QString name = naming.isEmpty() ? QStringLiteral("the folder %1").arg(folder) : naming;
    const QFileInfo info(folder);
    switch (errnoValue) {
        case ENOENT:
            if (info.exists()) return {};
            return capitalised(QStringLiteral("%1 does not exist%2").arg(name, relativeNote(folder)));
        case ENOTDIR:
            if (!info.exists() || info.isDir()) return {};
            return capitalised(QStringLiteral("%1 is a file, not a folder").arg(name));
        case EPERM:
        case EACCES:
            if (isImmutable(folder))
                return capitalised(
                    QStringLiteral("%1 is marked immutable (chattr +i): nothing in it may be changed "
                                   "or added, whoever the user")
                        .arg(name));
            return QStringLiteral("This user may not change the files in %1").arg(name);
        case EROFS:
            return capitalised(QStringLiteral("%1 is on a file system mounted read-only").arg(name));
        default:
            return {};
    }
}

TallivarError TallivarError::explained(int number, const QString& message, const QString& statement) {
    TallivarError e(number, message, statement);
    e.explainsItself_ = true;
    return e;
}

TallivarError fileError(int errnoValue, int otherwise, const QString& folder, const QString& message,
                        const QString& statement) {
    const QString said =
        errnoValue ? message + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errnoValue))
                   : message;
    switch (errnoValue) {
        case ENOSPC:
            return TallivarError::diskFull(folder, said, statement);
        case EACCES:
        case EPERM:
        case EROFS:
            return TallivarError(ErrorNumber::ReadOnlyMedia, said, statement)
                .withCause(folderCause(errnoValue, folder));
        case ENOMEM:
            return TallivarError(ErrorNumber::OutOfMemory, said, statement);
        case EFBIG:
            return TallivarError(ErrorNumber::WriteFailed, said, statement)
                .withCause(fileSizeLimitText(folder));
        default:
            return TallivarError(otherwise, said, statement).withCause(folderCause(errnoValue, folder));
    }
}
