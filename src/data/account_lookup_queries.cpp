#include "data/account_lookup_queries.h"

#include "data/database.h"
#include "data/row_mapping.h"

std::optional<QDate> keepSafeDate(Database& db, int bankno) {
    Statement s =
        db.prepare("SELECT keepsafedt FROM banks WHERE deleted = 0 AND bankno = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, bankno);
    if (!s.step()) return std::nullopt;
    return s.date(0);
}

std::optional<BankStat> highestLiveStatement(Database& db, int bankno) {
    Statement s = db.prepare(rowmap::selectSql<BankStat>(
                                 "WHERE deleted = 0 AND bankno = ?1 ORDER BY statno DESC, recno DESC LIMIT 1")
                                 .constData());
    s.bind(1, bankno);
    if (!s.step()) return std::nullopt;
    return rowmap::read<BankStat>(s);
}
