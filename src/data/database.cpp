#include "data/database.h"

#include <optional>

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "data/schema.h"
#include "data/tallivar_error.h"

namespace {

int errorNumberFor(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorNumber::TableCorrupted;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorNumber::FileInUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return ErrorNumber::WriteFailed;
    case SQLITE_CANTOPEN:
        return ErrorNumber::FileMissing;
    default:
        return 0;  // an unlisted number: the error trap's SYSTEM ERROR
    }
}

}  // namespace

// ---- Statement ----

Statement::Statement(Database& db, const char* sql) : db_(&db), sql_(QString::fromUtf8(sql)) {
    const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) db.fail(rc, sql_);
    scratch_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(stmt_)) + 1);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      stmt_(other.stmt_),
      sql_(std::move(other.sql_)),
      scratch_(std::move(other.scratch_)),
      utf8_(std::move(other.utf8_)) {
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

bool Statement::hasParameter(int index) const { return index >= 1 && index < static_cast<int>(scratch_.size()); }

QByteArray& Statement::scratch(int index) { return scratch_[static_cast<size_t>(index)]; }

void Statement::bindScratch(int index, qsizetype length) {
    // An empty text stays a text: a null pointer would bind NULL.
    const char* data = length > 0 ? scratch(index).constData() : "";
    sqlite3_bind_text(stmt_, index, data, static_cast<int>(length), SQLITE_STATIC);
}

// A parameter the statement does not have is left alone, as SQLite itself refuses it.
Statement& Statement::bind(int index, const QString& value) {
    if (!hasParameter(index)) return *this;
    QByteArray& buffer = scratch(index);
    buffer.resize(utf8_.requiredSpace(value.size()));
    const char* end = utf8_.appendToBuffer(buffer.data(), value);
    bindScratch(index, end - buffer.constData());
    return *this;
}

namespace {

char* writeDigits(char* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + digits;
}

}  // namespace

Statement& Statement::bind(int index, const QDate& value) {
    if (!value.isValid()) {
        sqlite3_bind_null(stmt_, index);
        return *this;
    }
    if (!hasParameter(index)) return *this;
    int year = 0, month = 0, day = 0;
    value.getDate(&year, &month, &day);
    // Beyond four digits the ISO text is Qt's to write (it writes none).
    if (year < 0 || year > 9999) return bind(index, value.toString(Qt::ISODate));
    QByteArray& buffer = scratch(index);
    buffer.resize(10);
    char* p = writeDigits(buffer.data(), year, 4);
    *p++ = '-';
    p = writeDigits(p, month, 2);
    *p++ = '-';
    writeDigits(p, day, 2);
    bindScratch(index, 10);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->fail(rc, sql_);
}

void Statement::run() {
    step();
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}

namespace {

// The value of `count` ASCII digits, or -1 when one of them is not a digit.
int readDigits(const char* p, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// "yyyy-MM-dd", the form bind() writes, read without Qt's general parser; nothing otherwise.
std::optional<QDate> plainIsoDate(const char* p, int length) {
    if (length != 10 || p[4] != '-' || p[7] != '-') return std::nullopt;
    const int year = readDigits(p, 4), month = readDigits(p + 5, 2), day = readDigits(p + 8, 2);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    return QDate(year, month, day);  // invalid when the day does not exist, as Qt's parser has it
}

}  // namespace

QDate Statement::date(int column) const {
    if (isNull(column)) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    if (const std::optional<QDate> d = plainIsoDate(p, sqlite3_column_bytes(stmt_, column))) return *d;
    return QDate::fromString(text(column), Qt::ISODate);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// ---- Database ----

Database::Database(QString folder, sqlite3* db) : folder_(std::move(folder)), db_(db) {}

Database::~Database() { sqlite3_close_v2(db_); }

QString Database::filePath() const { return folder_.isEmpty() ? QString() : QDir(folder_).filePath(FileName); }

std::unique_ptr<Database> Database::open(const QString& folder) {
    const QFileInfo dir(folder);
    if (!dir.exists() || !dir.isDir())
        throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("Folder not found: %1").arg(folder),
                            QStringLiteral("open %1").arg(FileName));
    const QString path = QDir(folder).filePath(FileName);
    const QFileInfo file(path);
    if (file.exists() ? !file.isWritable() : !dir.isWritable())
        throw TallivarError(ErrorNumber::WriteFailed,
                            QStringLiteral("Cannot write %1").arg(file.exists() ? path : folder),
                            QStringLiteral("open %1").arg(FileName));

    sqlite3* handle = nullptr;
    // A connection is only ever used by the thread that opened it: without SQLite's own
    // locking, each bind and step of a posting's million rows skips a mutex.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> db(new Database(QDir(folder).absolutePath(), handle));
    if (rc != SQLITE_OK) db->fail(rc, QStringLiteral("open %1").arg(path));
    sqlite3_busy_timeout(handle, 2000);
    db->createSchema();
    return db;
}

std::unique_ptr<Database> Database::openTemporary() {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2("", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Database> db(new Database(QString(), handle));
    if (rc != SQLITE_OK) db->fail(rc, QStringLiteral("open a temporary database"));
    return db;
}

void Database::createSchema() {
    // Reading the version is the first real read: a file that is no database fails here.
    const int version = schemaVersion();
    if (version == Schema::Version) return;
    if (version > Schema::Version)
        throw TallivarError(ErrorNumber::TableCorrupted,
                            QStringLiteral("%1 was written by a newer version (schema %2)")
                                .arg(filePath()).arg(version));
    exec("PRAGMA journal_mode=WAL");
    Transaction tx(*this);
    for (const auto& table : Schema::tables())
        for (const QString& sql : Schema::createStatements(table)) exec(sql.toUtf8().constData());
    exec(QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version).toUtf8().constData());
    tx.commit();
}

int Database::schemaVersion() {
    Statement s(*this, "PRAGMA user_version");
    s.step();
    return static_cast<int>(s.integer(0));
}

void Database::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(rc, QString::fromUtf8(sql));
}

qint64 Database::lastInsertedRecno() const { return sqlite3_last_insert_rowid(db_); }

qint64 Database::rawCount(const QString& table) {
    if (!Schema::find(table)) throw TallivarError(ErrorNumber::FileMissing, "No table " + table);
    Statement s(*this, QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData());
    s.step();
    return s.integer(0);
}

void Database::copyTo(const QString& path) {
    const QString statement = QStringLiteral("copy %1 to %2").arg(filePath(), path);
    if (QFileInfo::exists(path))
        throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("%1 already exists").arg(path), statement);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = finished;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    const QString why = QString::fromUtf8(copy && sqlite3_errcode(copy) != SQLITE_OK ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
    sqlite3_close_v2(copy);
    if (rc == SQLITE_OK) return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, why), statement);
}

void Database::fail(int code, const QString& statement) const {
    const QString file = folder_.isEmpty() ? QStringLiteral("temporary database") : filePath();
    const QString message = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db_)), file);
    throw TallivarError(errorNumberFor(code), message, statement);
}

// ---- Transaction ----

// The outermost level is a plain BEGIN ... COMMIT/ROLLBACK: releasing a savepoint after rolling
// back to it would commit an empty transaction and still touch the file. Inner levels are savepoints.
Transaction::Transaction(Database& db) : db_(db) {
    const int depth = db_.transactionDepth()++;
    if (depth > 0) name_ = "tx" + QByteArray::number(depth);
    try {
        db_.exec(isOutermost() ? "BEGIN" : ("SAVEPOINT " + name_).constData());
    } catch (...) {
        --db_.transactionDepth();
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_) {
        if (isOutermost()) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            // Should rolling back to the savepoint fail, releasing it would keep the half-done
            // writes: undo the whole transaction instead, so the outer commit fails loudly.
            if (sqlite3_exec(db_.handle(), ("ROLLBACK TO " + name_).constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_exec(db_.handle(), ("RELEASE " + name_).constData(), nullptr, nullptr, nullptr);
            else
                sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    --db_.transactionDepth();
}

void Transaction::commit() {
    db_.exec(isOutermost() ? "COMMIT" : ("RELEASE " + name_).constData());
    done_ = true;
}
