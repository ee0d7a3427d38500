#include "data/posted_transactions.h"

#include "data/database.h"

std::vector<PostedTransaction> postedTransactionsDated(Database& db, int bankno, const QDate& from,
                                                       const QDate& to) {
    Statement s = db.prepare(
        "SELECT transno, cheqdt, CASE WHEN xtype = 'C' THEN amount ELSE -amount END, cheqno, paidto FROM "
        "trans "
        "WHERE deleted = 0 AND bankno = ?1 AND cheqdt BETWEEN ?2 AND ?3 ORDER BY recno");
    s.bind(1, bankno).bind(2, from).bind(3, to);
    std::vector<PostedTransaction> rows;
    while (s.step())
        rows.push_back({static_cast<int>(s.integer(0)), s.date(1), s.money(2), s.text(3), s.text(4)});
    return rows;
}
