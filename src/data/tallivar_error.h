#pragma once

#include <QString>
#include <stdexcept>

// Platform error numbers that the error trap chooses its messages by.
namespace ErrorNumber {
constexpr int FileMissing = 1;
constexpr int NotATable = 15;  // not a table of ours, or of a newer version
constexpr int ReadOnlyMedia = 111;
constexpr int PrinterNotReady = 125;
constexpr int FileMissingAlt = 202;
constexpr int DeviceNotReady = 1002;
constexpr int WriteFailed = 1105;
constexpr int FileInUse = 1705;
constexpr int NotAnObject = 1943;
constexpr int TableCorrupted = 2091;
}  // namespace ErrorNumber

// The one error type for unexpected failures (a table that cannot be opened, a write
// that fails, a damaged file). Expected problems never throw: they are messages and log rows.
class TallivarError : public std::runtime_error {
public:
    TallivarError(int number, const QString& message, const QString& statement = {},
                  const QString& procedure = {}, int line = 0);

    int number() const { return number_; }
    const QString& message() const { return message_; }
    // The failing statement, as the error file records it.
    const QString& statement() const { return statement_; }
    // The operation that was running.
    const QString& procedure() const { return procedure_; }
    int line() const { return line_; }

private:
    int number_;
    QString message_;
    QString statement_;
    QString procedure_;
    int line_;
};
