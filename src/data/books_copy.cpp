#include "data/books_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/database.h"
#include "data/schema.h"
#include "data/table_emptying.h"
#include "data/tallivar_error.h"

namespace {

QStringList columnsOf(const TableDef& t) {
    QStringList columns{QStringLiteral("recno"), QStringLiteral("deleted")};
    for (const FieldDef& f : t.fields) columns << QString::fromLatin1(f.name);
    return columns;
}

// One row's values in a form both engines give alike, added to the table's checksum; each
// value is bound into `insert` when there is one.
void takeRow(const TableDef& t, const Statement& row, QCryptographicHash& hash, Statement* insert) {
    QByteArray line = QByteArray::number(row.integer(0)) + '|' + QByteArray::number(row.integer(1));
    if (insert) insert->bind(1, row.integer(0)).bind(2, row.integer(1) != 0);
    int column = 2;
    for (const FieldDef& f : t.fields) {
        const int at = column++;
        line += '|';
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::Memo:
            case FieldKind::DateTime: {
                const QString text = row.text(at);
                line += row.isNull(at) ? QByteArray("\\N") : text.toUtf8().toPercentEncoding();
                if (insert && !row.isNull(at)) insert->bind(at + 1, text);
                break;
            }
            case FieldKind::Number:
            case FieldKind::Money:
            case FieldKind::Logical:
                line += QByteArray::number(row.integer(at));
                if (insert) insert->bind(at + 1, row.integer(at));
                break;
            case FieldKind::Date: {
                const QDate d = row.date(at);
                line += d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray("\\N");
                if (insert) insert->bind(at + 1, d);
                break;
            }
            case FieldKind::Picture: {
                const QByteArray bytes = row.bytes(at);
                line += bytes.toHex();
                if (insert) insert->bindBytes(at + 1, bytes);
                break;
            }
        }
    }
    hash.addData(line + '\n');
}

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

// Reads the table (copying each row into `to` when given): its row count and checksum.
TableCopied readTable(Database& from, const TableDef& t, Database* to) {
    Statement rows = from.prepare(selectAll(t).constData());
    std::optional<Statement> insert;
    if (to) insert.emplace(to->prepare(insertAll(t).constData()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    TableCopied out{QString::fromLatin1(t.name)};
    while (rows.step()) {
        takeRow(t, rows, hash, insert ? &*insert : nullptr);
        if (insert) insert->run();
        ++out.rows;
    }
    out.checksum = QString::fromLatin1(hash.result().toHex());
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
        const TableCopied source = readTable(from, *t, &to);
        if (to.isServer()) resetSequence(to, *t);
        const TableCopied landed = readTable(to, *t, nullptr);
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
            copyBooks(from, *copy);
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
