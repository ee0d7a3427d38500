#include "data/bookkeeping.h"

#include <limits>

#include "data/schema.h"
#include "data/tallivar_error.h"

// The clause is joined into the SQL as it stands and must use ?1 for the key.
template <class Row>
std::optional<Row> Bookkeeping::first(const char* clause, qint64 key) {
    Statement s = db_.prepare(rowmap::selectSql<Row>(clause).constData());
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    return rowmap::read<Row>(s);
}

std::optional<CatCode> Bookkeeping::catCodeByNo(int catno) {
    return first<CatCode>("WHERE deleted = 0 AND catno = ?1 ORDER BY recno LIMIT 1", catno);
}

std::optional<CatStru> Bookkeeping::catStruByNo(int catno) {
    return first<CatStru>("WHERE deleted = 0 AND catno = ?1 ORDER BY recno LIMIT 1", catno);
}

std::optional<TagCode> Bookkeeping::tagCodeByNo(int tagnum) {
    return first<TagCode>("WHERE deleted = 0 AND tagnum = ?1 ORDER BY recno LIMIT 1", tagnum);
}

std::optional<Bank> Bookkeeping::bankByNo(int bankno) {
    return first<Bank>("WHERE deleted = 0 AND bankno = ?1 ORDER BY recno LIMIT 1", bankno);
}

std::optional<Bank> Bookkeeping::bankByName(const QString& bankDesc) {
    // The index folds ASCII case; the final comparison folds every letter.
    Statement s = db_.prepare(
        rowmap::selectSql<Bank>("WHERE deleted = 0 ORDER BY bank_desc COLLATE NOCASE, recno").constData());
    const QString wanted = bankDesc.trimmed();
    while (s.step()) {
        Bank b = rowmap::read<Bank>(s);
        if (b.bank_desc.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return b;
    }
    return std::nullopt;
}

Seek<BankStat> Bookkeeping::seekStatement(int bankno, std::optional<int> statno) {
    Statement s = db_.prepare(
        rowmap::selectSql<BankStat>("WHERE deleted = 0 AND (bankno > ?1 OR (bankno = ?1 AND statno >= ?2)) "
                                    "ORDER BY bankno, statno, recno LIMIT 1")
            .constData());
    s.bind(1, bankno).bind(2, statno.value_or(std::numeric_limits<int>::min()));
    Seek<BankStat> out;
    if (!s.step()) return out;
    out.row = rowmap::read<BankStat>(s);
    out.exact = out.row->bankno == bankno && (!statno || out.row->statno == *statno);
    return out;
}

int Bookkeeping::highestTransnoEverUsed() {
    // On an empty table max gives NULL, which coalesce turns into 0.
    Statement s = db_.prepare("SELECT coalesce(max(transno), 0) FROM trans");
    s.step();
    return static_cast<int>(s.integer(0));
}

bool Bookkeeping::accountHasElements(int bankno) {
    Statement s = db_.prepare("SELECT 1 FROM expelts WHERE deleted = 0 AND bankno = ?1 LIMIT 1");
    s.bind(1, bankno);
    return s.step();
}

void Bookkeeping::markDeleted(const char* table, qint64 recno) {
    if (!Schema::find(QString::fromLatin1(table)))
        throw TallivarError(ErrorNumber::FileMissing, QStringLiteral("No table %1").arg(table));
    Statement s = db_.prepare(
        QStringLiteral("UPDATE %1 SET deleted = 1 WHERE recno = ?1").arg(table).toUtf8().constData());
    s.bind(1, recno);
    s.step();
}

qint64 Bookkeeping::lastRecno() { return db_.lastInsertedRecno(); }
