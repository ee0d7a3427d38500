#pragma once

#include <QString>
#include <stdexcept>

// Platform error numbers that the error trap chooses its messages by.
namespace ErrorNumber {
constexpr int FileMissing = 1;
constexpr int InvalidArgument = 11;
constexpr int NotATable = 15;  // not a table of ours, or of a newer version
constexpr int OutOfMemory = 43;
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
    // The folder whose disk is full, when that is why a write failed; empty otherwise.
    const QString& fullDiskFolder() const { return fullDiskFolder_; }
    // What the person must be told besides the text of the error number, where that text alone
    // would mislead: the folder or file the failure met, and why. Empty otherwise.
    const QString& cause() const { return cause_; }
    TallivarError& withCause(const QString& cause) {
        cause_ = cause;
        return *this;
    }
    // The database file found damaged, when that is the error (2091); empty otherwise. Nothing
    // more may be written into it, not even the record of the error.
    const QString& damagedFile() const { return damagedFile_; }

    // A damaged database file (2091).
    static TallivarError damaged(const QString& file, const QString& message, const QString& statement = {});

    // The message says what went wrong and what to change: the error trap shows it in place of
    // the number's standard text.
    bool explainsItself() const { return explainsItself_; }
    static TallivarError explained(int number, const QString& message, const QString& statement = {});

    // A write error (1105) that failed because the disk holding the folder is full.
    static TallivarError diskFull(const QString& folder, const QString& message,
                                  const QString& statement = {});

private:
    int number_;
    QString message_;
    QString statement_;
    QString procedure_;
    int line_;
    QString fullDiskFolder_;
    QString cause_;
    QString damagedFile_;
    bool explainsItself_ = false;
};

// Whether the file or folder is marked immutable (chattr +i).
bool isImmutable(const QString& path);

// A file operation in `folder` that failed with the platform's errno value, numbered by its
// cause: a full disk is a write error naming the folder, a read-only folder or file system is
// read-only media (111), no memory is 43, a file grown to the process's file-size limit is a
// write error that names the limit, anything else keeps `otherwise`. The message gets the
// platform's words; where the folder is the cause (it is missing, not a folder, read-only,
// immutable, not this user's to change), the error's cause() names it and says why.
TallivarError fileError(int errnoValue, int otherwise, const QString& folder, const QString& message,
                        const QString& statement = {});

// Why `folder` is the cause of a failure with the platform's errno value (it is missing, a file,
// read-only, immutable, not this user's to change), naming it as `naming` says ("the folder
// DIR" when empty); empty where the folder is not the cause.
QString folderCause(int errnoValue, const QString& folder, const QString& naming = {});
