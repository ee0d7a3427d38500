#include "data/books_copy.h"

#include <openssl/evp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "data/batch_queue.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/sqlite_settings.h"
#include "data/table_emptying.h"
#include "data/tallivar_error.h"

namespace {

QStringList columnsOf(const TableDef& t) {
    QStringList columns{QStringLiteral("recno"), QStringLiteral("deleted")};
    for (const FieldDef& f : t.fields) columns << QString::fromLatin1(f.name);
    return columns;
}

void appendNumber(QByteArray& line, qint64 value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, end - digits);
}

constexpr bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// As QByteArray::toPercentEncoding() writes them; a run of plain characters is appended at once.
void appendPercentEncoded(QByteArray& line, QByteArrayView bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    qsizetype plain = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        if (isUnreserved(u)) continue;
        line.append(bytes.data() + plain, i - plain);
        const char escaped[3] = {'%', hex[u >> 4], hex[u & 15]};
        line.append(escaped, 3);
        plain = i + 1;
    }
    line.append(bytes.data() + plain, bytes.size() - plain);
}

// As QDate::toString(Qt::ISODate) writes it.
void appendDate(QByteArray& line, const QDate& d) {
    if (!d.isValid()) {
        line += "\\N";
        return;
    }
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        line += d.toString(Qt::ISODate).toLatin1();
        return;
    }
    const char text[10] = {char('0' + year / 1000),
                           char('0' + year / 100 % 10),
                           char('0' + year / 10 % 10),
                           char('0' + year % 10),
                           '-',
                           char('0' + month / 10),
                           char('0' + month % 10),
                           '-',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    line.append(text, 10);
}

// SHA-256 by OpenSSL, which uses the processor's instructions for it: a copy hashes every row
// twice, as read from the source and as read back.
class RowHash {
public:
    RowHash() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1)
            throw TallivarError(ErrorNumber::OutOfMemory, QStringLiteral("Cannot start a SHA-256 checksum"));
    }
    ~RowHash() { EVP_MD_CTX_free(context_); }
    RowHash(const RowHash&) = delete;
    RowHash& operator=(const RowHash&) = delete;
    void add(const QByteArray& bytes) { EVP_DigestUpdate(context_, bytes.constData(), bytes.size()); }
    QString hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, digest, &length);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
    }

private:
    EVP_MD_CTX* context_;
};

// A row's values as read from the source, kept until the destination writes them.
struct Cell {
    enum class Kind : unsigned char { Null, Integer, Text, Bytes, Date };
    Kind kind = Kind::Null;
    qint64 value = 0;      // Integer; Date: its Julian day; Text, Bytes: where they start in the batch
    qsizetype length = 0;  // Text, Bytes
};

// Rows on their way from the source to the destination: every row has a cell per column.
struct RowBatch {
    std::vector<Cell> cells;
    QByteArray bytes;
    int rows = 0;

    void addInteger(qint64 v) { cells.push_back({Cell::Kind::Integer, v, 0}); }
    void addText(QByteArrayView text, Cell::Kind kind) {
        cells.push_back({kind, bytes.size(), text.size()});
        bytes.append(text.data(), text.size());
    }
};

// One row's values in a form both engines give alike, added to the table's checksum, and into
// the batch when there is one. Texts travel as the bytes stored, so a row costs no
// conversions; `line` is the caller's, reused from row to row.
void takeRow(const TableDef& t, const Statement& row, RowHash& hash, RowBatch* batch, QByteArray& line) {
    line.resize(0);
    appendNumber(line, row.integer(0));
    line += '|';
    appendNumber(line, row.integer(1));
    if (batch) {
        batch->addInteger(row.integer(0));
        batch->addInteger(row.integer(1) != 0 ? 1 : 0);
    }
    int column = 2;
    for (const FieldDef& f : t.fields) {
        const int at = column++;
        line += '|';
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::Memo:
            case FieldKind::DateTime: {
                if (row.isNull(at)) {
                    line += "\\N";
                    if (batch) batch->cells.emplace_back();
                    break;
                }
                const QByteArrayView text = row.textBytes(at);
                appendPercentEncoded(line, text);
                if (batch) batch->addText(text, Cell::Kind::Text);
                break;
            }
            case FieldKind::Number:
            case FieldKind::Money:
            case FieldKind::Logical: {
                const qint64 value = row.integer(at);
                appendNumber(line, value);
                if (batch) batch->addInteger(value);
                break;
            }
            case FieldKind::Date: {
                const QDate d = row.date(at);
                appendDate(line, d);
                if (batch)
                    batch->cells.push_back(d.isValid() ? Cell{Cell::Kind::Date, d.toJulianDay(), 0} : Cell{});
                break;
            }
            case FieldKind::Picture: {
                const QByteArray bytes = row.bytes(at);
                line += bytes.toHex();
                if (batch) batch->addText(bytes, Cell::Kind::Bytes);
                break;
            }
        }
    }
    line += '\n';
    hash.add(line);
    if (batch) ++batch->rows;
}

// Inserts the batch's rows; a NULL is the parameter left unbound.
void writeRows(Statement& insert, const RowBatch& batch) {
    const std::size_t columns =
        batch.rows > 0 ? batch.cells.size() / static_cast<std::size_t>(batch.rows) : 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(batch.rows); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const Cell& cell = batch.cells[r * columns + c];
            const int parameter = static_cast<int>(c) + 1;
            switch (cell.kind) {
                case Cell::Kind::Null:
                    break;
                case Cell::Kind::Integer:
                    insert.bind(parameter, cell.value);
                    break;
                case Cell::Kind::Text:
                    insert.bind(parameter, QByteArrayView(batch.bytes.constData() + cell.value, cell.length));
                    break;
                case Cell::Kind::Bytes:
                    insert.bindBytes(parameter, batch.bytes.mid(cell.value, cell.length));
                    break;
                case Cell::Kind::Date:
                    insert.bind(parameter, QDate::fromJulianDay(cell.value));
                    break;
            }
        }
        insert.run();
    }
}

constexpr int BatchRows = 2048;

QByteArray selectAll(const TableDef& t) {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY recno").arg(columnsOf(t).join(", "), t.name).toUtf8();
}

QByteArray insertAll(const TableDef& t) {
    QStringList marks;
    for (qsizetype i = 0; i < columnsOf(t).size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(t.name, columnsOf(t).join(", "), marks.join(", "))
        .toUtf8();
}

// Reads the table: its row count and checksum.
TableCopied readTable(Database& from, const TableDef& t) {
    Statement rows = from.prepare(selectAll(t).constData());
    RowHash hash;
    TableCopied out{QString::fromLatin1(t.name), 0, {}};
    QByteArray line;
    while (rows.step()) {
        takeRow(t, rows, hash, nullptr, line);
        ++out.rows;
    }
    out.checksum = hash.hex();
    return out;
}

// Copies the table's rows into `to`: a thread of its own reads and checksums the source while
// this one writes, each on its own connection. The source's row count and checksum.
TableCopied copyTable(Database& from, const TableDef& t, Database& to) {
    Statement insert = to.prepare(insertAll(t).constData());
    BatchQueue<RowBatch> queue;  // a few batches of a few thousand rows, whatever the table's size
    TableCopied out{QString::fromLatin1(t.name), 0, {}};
    std::exception_ptr readFailure;
    std::thread reader([&] {
        try {
            Statement rows = from.prepare(selectAll(t).constData());
            RowHash hash;
            QByteArray line;
            RowBatch batch;
            while (rows.step()) {
                takeRow(t, rows, hash, &batch, line);
                ++out.rows;
                if (batch.rows == BatchRows && !queue.push(std::exchange(batch, RowBatch()))) break;
            }
            if (batch.rows > 0) queue.push(std::move(batch));
            out.checksum = hash.hex();
        } catch (...) {
            readFailure = std::current_exception();
        }
        queue.finish();
    });
    try {
        while (std::optional<RowBatch> batch = queue.pop()) writeRows(insert, *batch);
    } catch (...) {
        queue.cancel();
        reader.join();
        throw;
    }
    reader.join();
    if (readFailure) std::rethrow_exception(readFailure);
    return out;
}

void refuseBooks(Database& to) {
    if (holdsBooks(to))
        throw TallivarError(ErrorNumber::WriteFailed,
                            QStringLiteral("%1 already holds books: nothing was copied").arg(to.filePath()),
                            QStringLiteral("copy the books"));
}

// The next recno the server gives is past every copied one.
void resetSequence(Database& to, const TableDef& t) {
    to.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'recno'), "
                           "(SELECT coalesce(max(recno), 0) + 1 FROM %1), false)")
                .arg(QString::fromLatin1(t.name).toLower())
                .toUtf8()
                .constData());
}

// A new file's indexes are built once its rows are in: sorting each key once costs less than
// keeping every index in order row by row. They are the schema's own, under its names.
void dropIndexes(Database& file) {
    for (const TableDef* t : Schema::tablesIn(DataFolder))
        for (const IndexDef& ix : t->indexes)
            file.exec(QStringLiteral("DROP INDEX IF EXISTS %1")
                          .arg(Schema::indexName(*t, ix))
                          .toUtf8()
                          .constData());
}

void createIndexes(Database& file) {
    Transaction tx(file);
    for (const TableDef* t : Schema::tablesIn(DataFolder))
        for (const IndexDef& ix : t->indexes)
            file.exec(Schema::createIndexStatement(*t, ix).toUtf8().constData());
    tx.commit();
}

}  // namespace

// The books are the tables that clearing all data empties; the others (seqnumbs among them)
// keep their rows through a ZAP, so a ZAP'ed destination takes a copy.
bool holdsBooks(Database& db) {
    for (const QString& table : Schema::zapEmptyOrder())
        if (db.rawCount(table) > 0) return true;
    return false;
}

std::vector<TableCopied> copyBooks(Database& from, Database& to) {
    const std::vector<const TableDef*> tables = Schema::tablesIn(DataFolder);
    Transaction tx(to);
    refuseBooks(to);
    std::vector<TableCopied> copied;
    for (const TableDef* t : tables) {
        const QString name = QString::fromLatin1(t->name);
        if (to.rawCount(name) > 0) emptyTable(to, name);  // replaced by the source's rows
        const TableCopied source = copyTable(from, *t, to);
        if (to.isServer()) resetSequence(to, *t);
        const TableCopied landed = readTable(to, *t);
        if (landed.rows != source.rows || landed.checksum != source.checksum)
            throw TallivarError(
                ErrorNumber::WriteFailed,
                QStringLiteral("The copy of %1 does not match its source (%2 rows, %3 arrived): "
                               "nothing was copied")
                    .arg(source.table)
                    .arg(source.rows)
                    .arg(landed.rows),
                QStringLiteral("copy the books"));
        copied.push_back(source);
    }
    tx.commit();
    return copied;
}

void copyBooksToFile(Database& from, const QString& path) {
    const QString statement = QStringLiteral("copy %1 to %2").arg(from.filePath(), path);
    if (QFileInfo::exists(path))
        throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("%1 already exists").arg(path),
                            statement);
    // Written in a folder of its own beside the copy, then moved into place whole.
    const QString work = path + QStringLiteral(".partial");
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("Cannot create %1").arg(work),
                            statement);
    try {
        {
            const std::unique_ptr<Database> copy = Database::open(work, Database::Folder::Data);
            // A file no one else has open yet, checked and moved into place only once whole: its
            // writing needs no log beside it and no sync before the caller's.
            copy->exec("PRAGMA journal_mode=MEMORY");
            copy->exec("PRAGMA synchronous=OFF");
            dropIndexes(*copy);
            copyBooks(from, *copy);
            createIndexes(*copy);
            copy->exec(SqliteSettings::JournalMode);
        }
        if (!QFile::rename(QDir(work).filePath(QString::fromLatin1(Database::FileName)), path))
            throw TallivarError(ErrorNumber::WriteFailed, QStringLiteral("Cannot write %1").arg(path),
                                statement);
    } catch (...) {
        QDir(work).removeRecursively();
        throw;
    }
    QDir(work).removeRecursively();
}
