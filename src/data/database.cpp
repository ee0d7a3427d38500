#include "data/database.h"

#include <optional>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "data/books_copy.h"
#include "data/database_identity.h"
#include "data/fresh_file.h"
#include "data/fresh_images.h"
#include "data/network_folders.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/server_connection.h"
#include "data/server_schema.h"
#include "data/server_statement.h"
#include "data/shared_files.h"
#include "data/sqlite_settings.h"
#include "data/tallivar_error.h"

namespace {

// The numbers of the failures that the platform's cause does not decide (see Database::fail).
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
            return ErrorNumber::ReadOnlyMedia;
        case SQLITE_NOMEM:
            return ErrorNumber::OutOfMemory;
        default:
            return 0;  // an unlisted number: the error trap's SYSTEM ERROR
    }
}

}  // namespace

// ---- Statement ----

Statement::Statement(Database& db, const char* sql) : db_(&db), sql_(QString::fromUtf8(sql)) {
    if (ServerConnection* server = db.server()) {
        server_ = std::make_unique<ServerStatement>(*server, sql);
        return;
    }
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
      utf8_(std::move(other.utf8_)),
      server_(std::move(other.server_)) {
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, qint64 value) {
    if (server_) {
        server_->bindText(index, QByteArray::number(value));
        return *this;
    }
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

bool Statement::hasParameter(int index) const {
    return index >= 1 && index < static_cast<int>(scratch_.size());
}

QByteArray& Statement::scratch(int index) { return scratch_[static_cast<size_t>(index)]; }

void Statement::bindScratch(int index, qsizetype length) {
    // An empty text stays a text: a null pointer would bind NULL.
    const char* data = length > 0 ? scratch(index).constData() : "";
    sqlite3_bind_text(stmt_, index, data, static_cast<int>(length), SQLITE_STATIC);
}

// A parameter the statement does not have is left alone, as SQLite itself refuses it.
Statement& Statement::bind(int index, const QString& value) {
    if (server_) {
        server_->bindText(index, value.toUtf8());
        return *this;
    }
    if (!hasParameter(index)) return *this;
    QByteArray& buffer = scratch(index);
    buffer.resize(utf8_.requiredSpace(value.size()));
    const char* end = utf8_.appendToBuffer(buffer.data(), value);
    bindScratch(index, end - buffer.constData());
    return *this;
}

Statement& Statement::bind(int index, QByteArrayView utf8) {
    if (server_) {
        server_->bindText(index, utf8.toByteArray());
        return *this;
    }
    // An empty text stays a text: a null pointer would bind NULL.
    sqlite3_bind_text(stmt_, index, utf8.isEmpty() ? "" : utf8.data(), static_cast<int>(utf8.size()),
                      SQLITE_STATIC);
    return *this;
}

namespace {

char* writeDigits(char* out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + digits;
}

}  // namespace

Statement& Statement::bind(int index, const QDate& value) {
    if (server_) {
        if (value.isValid())
            server_->bindText(index, value.toString(Qt::ISODate).toUtf8());
        else
            server_->bindNull(index);
        return *this;
    }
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

Statement& Statement::bindBytes(int index, const QByteArray& value) {
    if (server_) {
        server_->bindBytes(index, value);
        return *this;
    }
    if (!hasParameter(index)) return *this;
    scratch(index) = value;
    // An empty picture stays a value: a null pointer would bind NULL.
    sqlite3_bind_blob(stmt_, index, value.isEmpty() ? "" : scratch(index).constData(),
                      static_cast<int>(value.size()), SQLITE_STATIC);
    return *this;
}

bool Statement::step() {
    if (server_) return server_->step();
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
    if (server_) return server_->reset();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

qint64 Statement::integer(int column) const {
    if (server_) return server_->integer(column);
    return sqlite3_column_int64(stmt_, column);
}

QString Statement::text(int column) const {
    if (server_) return server_->text(column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}

QByteArrayView Statement::textBytes(int column) const {
    if (server_) return server_->textView(column);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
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
    if (server_) {
        const QByteArray v = server_->rawText(column);
        if (const std::optional<QDate> d = plainIsoDate(v.constData(), static_cast<int>(v.size()))) return *d;
        return QDate::fromString(QString::fromLatin1(v), Qt::ISODate);
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    if (const std::optional<QDate> d = plainIsoDate(p, sqlite3_column_bytes(stmt_, column))) return *d;
    return QDate::fromString(text(column), Qt::ISODate);
}

QByteArray Statement::bytes(int column) const {
    if (server_) return server_->bytes(column);
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return p ? QByteArray(p, sqlite3_column_bytes(stmt_, column)) : QByteArray();
}

bool Statement::isNull(int column) const {
    if (server_) return server_->isNull(column);
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- Database ----

Database::Database(QString folder, sqlite3* db) : folder_(std::move(folder)), db_(db) {}

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

QString Database::filePath() const {
    if (server_) return server_->displayName();
    return QDir(folder_).filePath(FileName);
}

namespace {

// SQLite opens lazily: the first read finds out whether the file can be read at all.
int firstRead(sqlite3* handle) {
    return sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr);
}

// The log of a file that holds writes not yet in the file itself: a WAL file's "-wal" or a
// rollback journal left by a writer that did not finish. Empty when there is none.
QString pendingLog(const QString& path) {
    for (const char* suffix : {"-wal", "-journal"}) {
        const QFileInfo log(path + QLatin1String(suffix));
        if (log.exists() && log.size() > 0) return log.filePath();
    }
    return {};
}

// A read-only connection to a WAL file needs the shared-memory file beside it. Where there is
// none and this user cannot make one (read-only media, a folder or file of another user), no
// connection can be writing the file either, so it is read as immutable. A log beside it
// would be passed over then, and rows shown that are no longer the books' rows: refused.
int openReadOnly(const QString& path, sqlite3** handle, QString& pending) {
    const int flags = SQLITE_OPEN_READONLY | SqliteSettings::openFlags();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), handle, flags, nullptr);
    if (rc == SQLITE_OK) rc = firstRead(*handle);
    const int primary = rc & 0xff;
    if ((primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) || !QFileInfo::exists(path)) return rc;
    pending = pendingLog(path);
    if (!pending.isEmpty()) return rc;
    sqlite3_close_v2(*handle);
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    return sqlite3_open_v2(uri.constData(), handle, flags | SQLITE_OPEN_URI, nullptr);
}

unsigned homesOf(Database::Folder kind) {
    switch (kind) {
        case Database::Folder::Program:
            return ProgramFolder;
        case Database::Folder::Data:
            return DataFolder;
        case Database::Folder::CoreData:
            return ProgramFolder | DataFolder;
        case Database::Folder::Common:
            return CommonFolder;
    }
    return 0;
}

// A new file is written whole from the image of its folder's tables, where there is one:
// SQLite would parse and run every CREATE statement and sync the file in two journal modes.
// The file then opens as an up-to-date one. Without an image, makeOurs creates the tables.
// True when this call wrote the file.
bool createFromImage(const QString& path, unsigned homes) {
    const std::optional<QByteArray> image = freshDatabaseImage(homes);
    return image && writeNewFileWhole(path, *image);
}

// Every file a write goes through must be writable by this user: the database (or, for a new
// one, its folder) and the journal files beside it that another user's run left. One that is
// not is named with its owner and mode, before anything is written.
void checkWritable(const QString& folder, const QString& path, bool isNew, const QString& statement) {
    QStringList files{isNew ? folder : path};
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(path + QLatin1String(suffix))) files << path + QLatin1String(suffix);
    // SQLite makes a missing -wal or -shm beside the file.
    const auto exists = [&](const char* suffix) { return QFileInfo::exists(path + QLatin1String(suffix)); };
    if (!isNew && !(exists("-wal") && exists("-shm"))) files << folder;
    for (const QString& f : std::as_const(files))
        if (::access(QFile::encodeName(f).constData(), W_OK) != 0)
            throw SharedFiles::noWriteAccess(errno, f, statement);
}

}  // namespace

std::unique_ptr<Database> Database::openToRead(const QString& folder, Folder kind) {
    const bool present = QFileInfo::exists(QDir(folder).filePath(FileName));
    return open(folder, kind, present ? Mode::ReadOnly : Mode::ReadWrite);
}

std::unique_ptr<Database> Database::open(const QString& folder, Folder kind, Mode mode) {
    if (ServerLocation::names(folder)) return openServer(folder, mode);
    const QFileInfo dir(folder);
    if (!dir.exists() || !dir.isDir())
        throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("Folder not found: %1").arg(folder),
                            QStringLiteral("open %1").arg(FileName));
    const QString path = QDir(folder).filePath(FileName);
    const bool isNew = !QFileInfo::exists(path);
    const QString statement = QStringLiteral("open %1").arg(FileName);
    // Only books are refused there: a program folder is one person's, used from one machine.
    const bool holdsBooks = kind == Folder::Data || kind == Folder::CoreData;
    const bool network =
        mode == Mode::ReadWrite && holdsBooks && NetworkFolders::checkBeforeWriting(folder, statement);
    if (mode == Mode::ReadWrite) checkWritable(folder, path, isNew, statement);

    const bool written = mode == Mode::ReadWrite && isNew && createFromImage(path, homesOf(kind));

    SqliteSettings::configureProcess();
    sqlite3* handle = nullptr;
    QString pending;
    const int rc =
        mode == Mode::ReadOnly
            ? openReadOnly(path, &handle, pending)
            : sqlite3_open_v2(path.toUtf8().constData(), &handle,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SqliteSettings::openFlags(),
                              network ? SqliteSettings::networkVfs() : nullptr);
    std::unique_ptr<Database> db(new Database(QDir(folder).absolutePath(), handle));
    if (!pending.isEmpty())
        throw TallivarError(
            ErrorNumber::ReadOnlyMedia,
            QStringLiteral("%1 cannot be read by this user: its latest changes are still in %2, and only a "
                           "user who may write the folder %3 can read them. Ask such a user to run "
                           "'bs419 init' on these books once, which writes the changes into the file, or "
                           "give this user write access to the folder")
                .arg(path, pending, QDir(folder).absolutePath()),
            QStringLiteral("open %1").arg(path));
    if (rc != SQLITE_OK) db->fail(rc, QStringLiteral("open %1").arg(path));
    // SQLite created the file itself when no image was written: it is shared all the same, and
    // before the first write, as SQLite gives the -wal and -shm files the database's mode.
    if (mode == Mode::ReadWrite && isNew && !written) SharedFiles::shareNewPath(path, folder);
    sqlite3_busy_timeout(handle, 2000);
    db->network_ = network;
    if (network) db->exec(SqliteSettings::NetworkJournalMode);
    db->homes_ = homesOf(kind);
    db->checked_ = written;  // its pages are the image's: nothing to check before writing
    db->takeOver(mode, db->homes_);
    return db;
}

// Reading the marks is the first real read: a file that is no database at all fails here.
void Database::takeOver(Mode mode, unsigned homes) {
    const int version = schemaVersion();
    const FileIdentity identity = identify(*this);
    switch (identity) {
        case FileIdentity::Current:
            // A file of this version may still lack the tables of another folder: the program
            // folder's file when the data folder is the same folder, say.
            if (mode == Mode::ReadOnly || missingSchema(*this, homes).isEmpty()) return;
            return makeOurs(homes);
        case FileIdentity::Foreign:
            refuse(QStringLiteral("%1 is not a Tallivar database").arg(filePath()));
        case FileIdentity::Newer:
            refuse(QStringLiteral(
                       "%1 was written by a newer version of the program (schema %2; this one knows %3)")
                       .arg(filePath())
                       .arg(version)
                       .arg(Schema::Version));
        case FileIdentity::Empty:
        case FileIdentity::Older:
        case FileIdentity::Unmarked:
            break;
    }
    if (mode == Mode::ReadWrite) return makeOurs(homes);
    // Read-only, a file of an older version is read as it is: the tables a reader reads are
    // there since the first version, and a file on read-only media could not be upgraded.
    if (identity != FileIdentity::Empty) return;
    throw TallivarError(ErrorNumber::FileMissing,
                        QStringLiteral("%1 holds no Tallivar tables yet").arg(filePath()),
                        QStringLiteral("open %1").arg(filePath()));
}

// Adds what the folder's tables lack (every table of a new file; the tables, columns and indexes
// that a file of an earlier version lacks) and marks the file, in one transaction: a failure
// leaves the file as it was. What is missing is read again inside the transaction, in case
// another copy of the program upgraded the file meanwhile.
void Database::makeOurs(unsigned homes) {
    checkBeforeFirstWrite();  // before the journal mode changes the file's header
    exec(network_ ? SqliteSettings::NetworkJournalMode : SqliteSettings::JournalMode);
    Transaction tx(*this);
    for (const QString& sql : missingSchema(*this, homes) + Schema::markStatements())
        exec(sql.toUtf8().constData());
    tx.commit();
}

void Database::refuse(const QString& why) const {
    throw TallivarError(ErrorNumber::NotATable, why, QStringLiteral("open %1").arg(filePath()));
}

// The server keeps its pages whole itself; its books were checked for identity on opening.
std::unique_ptr<Database> Database::openServer(const QString& setting, Mode mode) {
    auto server = std::make_unique<ServerConnection>(ServerLocation::parse(setting));
    std::unique_ptr<Database> db(new Database(setting, nullptr));
    db->homes_ = DataFolder;
    db->checked_ = true;
    db->readOnly_ = mode == Mode::ReadOnly;
    prepareServerBooks(*server, mode == Mode::ReadWrite, db->homes_);
    if (db->readOnly_) server->exec("SET default_transaction_read_only = on");
    db->server_ = std::move(server);
    return db;
}

qint64 Database::changes() const {
    if (server_) return server_->changes();
    return sqlite3_changes(db_);
}

bool Database::isReadOnly() const {
    if (server_) return readOnly_;
    return sqlite3_db_readonly(db_, "main") == 1;
}

bool Database::hasTable(const QString& name) {
    if (server_) return serverHasTable(*server_, name);
    Statement s = prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    s.bind(1, name);
    return s.step();
}

bool Database::tryExec(const char* sql) {
    if (server_) return server_->tryExec(sql);
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Database::checkBeforeFirstWrite() {
    if (checked_) return;
    Statement s(*this, "PRAGMA quick_check(1)");
    s.step();
    const QString verdict = s.text(0);
    if (verdict != QLatin1String("ok"))
        throw TallivarError::damaged(filePath(), QStringLiteral("%1 is damaged").arg(filePath()),
                                     QStringLiteral("PRAGMA quick_check: ") + verdict);
    checked_ = true;
}

int Database::schemaVersion() {
    if (server_) return serverSchemaVersion(*server_);
    Statement s(*this, "PRAGMA user_version");
    s.step();
    return static_cast<int>(s.integer(0));
}

void Database::exec(const char* sql) {
    if (server_) return server_->exec(sql);
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(rc, QString::fromUtf8(sql));
}

qint64 Database::lastInsertedRecno() const {
    if (server_) return server_->value("SELECT lastval()").toLongLong();
    return sqlite3_last_insert_rowid(db_);
}

qint64 Database::rawCount(const QString& table) {
    if (!Schema::find(table)) throw TallivarError(ErrorNumber::FileMissing, "No table " + table);
    Statement s(*this, QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData());
    s.step();
    return s.integer(0);
}

void Database::copyTo(const QString& path) {
    if (server_) return copyBooksToFile(*this, path);
    const QString statement = QStringLiteral("copy %1 to %2").arg(filePath(), path);
    if (QFileInfo::exists(path))
        throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("%1 already exists").arg(path),
                            statement);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = finished;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    const QString why = QString::fromUtf8(copy && sqlite3_errcode(copy) != SQLITE_OK ? sqlite3_errmsg(copy)
                                                                                     : sqlite3_errstr(rc));
    sqlite3_close_v2(copy);
    if (rc == SQLITE_OK) return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, why),
                        statement);
}

void Database::fail(int code, const QString& statement) const {
    if (server_) server_->fail(nullptr, statement);
    const QString message = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db_)), filePath());
    // Where SQLite's code leaves the cause open, the platform's errno decides the number.
    const QString& folder = folder_;
    switch (code & 0xff) {
        case SQLITE_FULL:
            throw TallivarError::diskFull(folder, message, statement);
        case SQLITE_IOERR:
            throw fileError(sqlite3_system_errno(db_), ErrorNumber::WriteFailed, folder, message, statement);
        case SQLITE_CANTOPEN:
            throw fileError(sqlite3_system_errno(db_), ErrorNumber::FileMissing, folder, message, statement);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            throw TallivarError::damaged(filePath(), message, statement);
        default:
            throw TallivarError(errorNumberFor(code), message, statement);
    }
}

// ---- Transaction ----

// The outermost level is a plain BEGIN ... COMMIT/ROLLBACK: releasing a savepoint after rolling
// back to it would commit an empty transaction and still touch the file. Inner levels are savepoints.
Transaction::Transaction(Database& db) : db_(db) {
    db_.checkBeforeFirstWrite();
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
            db_.tryExec("ROLLBACK");
        } else {
            // Should rolling back to the savepoint fail, releasing it would keep the half-done
            // writes: undo the whole transaction instead, so the outer commit fails loudly.
            if (db_.tryExec(("ROLLBACK TO " + name_).constData()))
                db_.tryExec(("RELEASE " + name_).constData());
            else
                db_.tryExec("ROLLBACK");
        }
    }
    --db_.transactionDepth();
}

void Transaction::commit() {
    db_.exec(isOutermost() ? "COMMIT" : ("RELEASE " + name_).constData());
    done_ = true;
}
