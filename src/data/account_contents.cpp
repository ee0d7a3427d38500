#include "data/account_contents.h"

#include "data/database.h"
#include "data/row_mapping.h"

std::optional<Bank> bankByRecno(Database& db, qint64 recno) {
    Statement s = db.prepare(rowmap::selectSql<Bank>("WHERE deleted = 0 AND recno = ?1").constData());
    s.bind(1, recno);
    if (!s.step()) return std::nullopt;
    return rowmap::read<Bank>(s);
}

std::vector<int> statementNumbers(Database& db, int bankno) {
    Statement s =
        db.prepare("SELECT statno FROM bankstat WHERE deleted = 0 AND bankno = ?1 ORDER BY statno, recno");
    s.bind(1, bankno);
    std::vector<int> numbers;
    while (s.step()) numbers.push_back(static_cast<int>(s.integer(0)));
    return numbers;
}

bool accountHasTransactions(Database& db, int bankno) {
    // The first match settles the answer, so nothing is counted.
    Statement s = db.prepare("SELECT 1 FROM trans WHERE deleted = 0 AND bankno = ?1 LIMIT 1");
    s.bind(1, bankno);
    return s.step();
}
