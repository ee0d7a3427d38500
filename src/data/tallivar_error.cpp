#include "data/tallivar_error.h"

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
            return TallivarError(ErrorNumber::ReadOnlyMedia, said, statement);
        case ENOMEM:
            return TallivarError(ErrorNumber::OutOfMemory, said, statement);
        default:
            return TallivarError(otherwise, said, statement);
    }
}
