#include "data/standing_order_queries.h"

std::vector<StandingOrder> everyStandingOrder(Database& db) {
    Statement s = db.prepare(
        "SELECT o.recno, o.stono, o.bankno, coalesce((SELECT b.bank_desc FROM banks b WHERE b.deleted = 0 "
        "AND "
        "b.bankno = o.bankno ORDER BY b.recno LIMIT 1), ''), o.paidto, o.amount, o.xtype, o.catno, "
        "o.spenton, "
        "o.suspended, o.payincrem, o.firstdate, o.payments, o.repeating "
        "FROM STorders o WHERE o.deleted = 0 ORDER BY o.recno");
    std::vector<StandingOrder> out;
    while (s.step())
        out.push_back({s.integer(0), s.text(1), static_cast<int>(s.integer(2)), s.text(3), s.text(4),
                       s.money(5), s.text(6), static_cast<int>(s.integer(7)), s.text(8), s.logical(9),
                       static_cast<int>(s.integer(10)), s.date(11), static_cast<int>(s.integer(12)),
                       s.logical(13)});
    return out;
}
