#pragma once

#include <QString>
#include <optional>

// The texts of the error handlers. Lines are joined by "\n"; a blank line between pieces is "\n\n".
namespace ErrorMessages {

// Every box of the handlers carries this title with the exclamation icon.
inline const QString Title = QStringLiteral("Warning");

inline const QString PrinterNotReady = QStringLiteral("Printer is not ready");
// Wait messages of Errorhand.
inline const QString SystemInUse = QStringLiteral("System In Use");
inline const QString SystemError = QStringLiteral("SYSTEM ERROR");
// The error's own message when memory ran out (error 43).
inline const QString OutOfMemory = QStringLiteral("There is not enough memory to complete this operation");

// "Error Number " and the number right-aligned in ten characters.
QString errorNumberText(int number);

// What errtrapa shows before the application ends, chosen by error number.
QString errtrapaText(int number);

// The short description of an error, if it has one; menu code words a damaged table its own way.
std::optional<QString> descriptionOf(int number);
std::optional<QString> menuDescriptionOf(int number);

// The description (when there is one) on its own line, then the error number line.
QString detailText(const std::optional<QString>& description, int number);

// The first box of errtrap and of menuertrap: what failed, on which file.
QString errtrapReport(const QString& fileName, const QString& source, const QString& message,
                      const QString& detail);
QString menuertrapReport(const QString& fileName, const QString& source, const QString& message,
                         const QString& detail);

// What errtrap shows after writing the error file, chosen by error number.
QString errtrapText(int number);

// What errcatcher shows when the launcher cannot start a program.
QString errcatcherText(int number, const QString& programCode, const QString& supportSite);

// The line that follows a write error's text when the disk holding the folder is full.
QString diskFullText(const QString& folder);

// What follows a handler's text when errfile could not take the error's row: why not, and
// where the row went instead.
QString keptInErrlogText(const QString& whyNotErrfile, const QString& commonFolder);
QString keptOnStandardErrorText(const QString& whyNotErrfile, const QString& commonFolder,
                                const QString& whyNotErrlog);

// The box shown when no handler is installed: the error as the platform reports it.
QString platformDefaultText(int number, const QString& message);

}  // namespace ErrorMessages
