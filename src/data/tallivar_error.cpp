#include "data/tallivar_error.h"

TallivarError::TallivarError(int number, const QString& message, const QString& statement,
                             const QString& procedure, int line)
    : std::runtime_error(message.toStdString()),
      number_(number),
      message_(message),
      statement_(statement),
      procedure_(procedure),
      line_(line) {}
