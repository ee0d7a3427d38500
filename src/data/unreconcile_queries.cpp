#include "data/unreconcile_queries.h"

#include "data/row_mapping.h"

UnreconcileQueries::UnreconcileQueries(Database& db)
    : db_(db),
      move_(db.prepare("UPDATE trans SET statno = ?2 WHERE recno = ?1")),
      reopen_(db.prepare("UPDATE bankstat SET complete = 0 WHERE recno = ?1")),
      delete_(db.prepare("UPDATE bankstat SET deleted = 1 WHERE recno = ?1")),
      last_(db.prepare("UPDATE banks SET laststatno = ?2 WHERE recno = ?1")) {}

std::vector<TransPlace> UnreconcileQueries::transactionsOutsideHolding(int bankno) {
    Statement s = db_.prepare(
        "SELECT recno, statno FROM trans WHERE deleted = 0 AND bankno = ?1 AND statno <> ?2 ORDER BY statno, "
        "recno");
    s.bind(1, bankno).bind(2, HoldingStatno);
    std::vector<TransPlace> rows;
    while (s.step()) rows.push_back({s.integer(0), static_cast<int>(s.integer(1))});
    return rows;
}

std::vector<BankStat> UnreconcileQueries::everyStatement(int bankno) {
    Statement s =
        db_.prepare(rowmap::selectSql<BankStat>("WHERE bankno = ?1 ORDER BY statno, recno").constData());
    s.bind(1, bankno);
    std::vector<BankStat> rows;
    while (s.step()) rows.push_back(rowmap::read<BankStat>(s));
    return rows;
}

void UnreconcileQueries::moveTransaction(qint64 transRecno, int statno) {
    move_.bind(1, transRecno).bind(2, statno).run();
}

void UnreconcileQueries::reopenStatement(qint64 statRecno) { reopen_.bind(1, statRecno).run(); }

// Only the mark is set: the row stays in bankstat, and everyStatement() still returns it.
void UnreconcileQueries::deleteStatement(qint64 statRecno) { delete_.bind(1, statRecno).run(); }

void UnreconcileQueries::setLastStatement(qint64 bankRecno, int laststatno) {
    last_.bind(1, bankRecno).bind(2, laststatno).run();
}
