#include "data/tallivar_error.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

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
            return TallivarError(ErrorNumber::ReadOnlyMedia, said, statement);
        case ENOMEM:
            return TallivarError(ErrorNumber::OutOfMemory, said, statement);
        case EFBIG:
            return TallivarError(ErrorNumber::WriteFailed, said, statement)
                .withCause(fileSizeLimitText(folder));
        default:
            return TallivarError(otherwise, said, statement);
    }
}
