#include "data/checked_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/database.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

namespace {

QString platformWords(int cause) { return QString::fromLocal8Bit(std::strerror(cause)); }

// Makes what was written to the file (or the names in a folder) last through a power cut; the
// platform's errno when it cannot.
int syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

struct CopyConnection {
    sqlite3* db = nullptr;
    ~CopyConnection() { sqlite3_close_v2(db); }
};

QString firstValue(sqlite3* db, const QByteArray& sql, QString& failure) {
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        value = text ? QString::fromUtf8(text) : QString();
    } else {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return value;
}

// Why the copy is not a whole copy of the database; empty when it is.
QString flawOf(const QString& copyPath, const std::vector<ExpectedRows>& expected) {
    CopyConnection copy;
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &copy.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(copy.db));
    QString failure;
    const QString verdict = firstValue(copy.db, "PRAGMA quick_check(1)", failure);
    if (!failure.isEmpty()) return failure;
    if (verdict != QLatin1String("ok")) return QStringLiteral("the copy fails SQLite's check: ") + verdict;
    for (const ExpectedRows& e : expected) {
        if (!Schema::find(e.table)) return QStringLiteral("no table %1").arg(e.table);
        const QString rows = firstValue(copy.db, ("SELECT count(*) FROM " + e.table).toUtf8(), failure);
        if (!failure.isEmpty()) return failure;
        if (rows.toLongLong() != e.rows)
            return QStringLiteral("the copy's table %1 holds %2 rows, not %3").arg(e.table, rows).arg(e.rows);
    }
    return {};
}

void removeTemporary(const QString& temporaryPath) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temporaryPath + QLatin1String(suffix));
}

// Renames without ever replacing a file of that name, even one that appears meanwhile.
int renameNotOver(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse to replace: a hard link can, where there is one.
    if (::link(source.constData(), target.constData()) != 0) return errno;
    ::unlink(source.constData());
    return 0;
}

}  // namespace

void writeCheckedCopy(Database& db, const QString& path, const QString& temporaryPath,
                      const std::vector<ExpectedRows>& expected) {
    const QString statement = QStringLiteral("copy %1 to %2").arg(db.filePath(), path);
    const auto refuse = [&](const QString& why) {
        removeTemporary(temporaryPath);
        throw TallivarError(ErrorNumber::WriteFailed, why, statement);
    };
    // A link to nowhere is a name taken, too.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("%1 already exists").arg(path),
                            statement);
    removeTemporary(temporaryPath);
    db.copyTo(temporaryPath);  // removes what it wrote when it fails
    if (const int cause = syncPath(temporaryPath, O_RDONLY))
        refuse(QStringLiteral("Cannot write %1: %2").arg(temporaryPath, platformWords(cause)));
    if (const QString flaw = flawOf(temporaryPath, expected); !flaw.isEmpty())
        refuse(QStringLiteral("The copy %1 is not whole: %2").arg(temporaryPath, flaw));
    if (const int cause = renameNotOver(temporaryPath, path))
        refuse(cause == EEXIST ? QStringLiteral("%1 already exists").arg(path)
                               : QStringLiteral("Cannot rename %1 to %2: %3")
                                     .arg(temporaryPath, path, platformWords(cause)));
    removeTemporary(temporaryPath);  // what the check's connection may have left beside it
    if (const int cause = syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY))
        throw TallivarError(ErrorNumber::WriteFailed,
                            QStringLiteral("Cannot write %1: %2").arg(path, platformWords(cause)), statement);
}
