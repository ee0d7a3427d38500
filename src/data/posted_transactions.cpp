#include "data/posted_transactions.h"

#include "data/database.h"

std::vector<Trans> postedTransactionsDated(Database& db, int bankno, const QDate& from, const QDate& to) {
    Statement s = db.prepare(
        "SELECT recno, transno, cheqdt, amount, xtype, cheqno, paidto FROM trans "
        "WHERE deleted = 0 AND bankno = ?1 AND cheqdt BETWEEN ?2 AND ?3 ORDER BY recno");
    s.bind(1, bankno).bind(2, from).bind(3, to);
    std::vector<Trans> rows;
    while (s.step()) {
        Trans& t = rows.emplace_back();
        t.recno = s.integer(0);
        t.transno = static_cast<int>(s.integer(1));
        t.cheqdt = s.date(2);
        t.amount = s.money(3);
        t.xtype = s.text(4);
        t.cheqno = s.text(5);
        t.paidto = s.text(6);
    }
    return rows;
}
