/*
 * Totals the signed amounts of one statement in SQL.
 */
#include "data/review_queries.h"

Money statementMovement(Database& db, int bankno, int statno) {
    Statement s = db.prepare(
        "SELECT coalesce(sum(CASE WHEN xtype = 'C' THEN amount ELSE -amount END), 0) FROM trans "
        "WHERE deleted = 0 AND bankno = ?1 AND statno = ?2");
    s.bind(1, bankno).bind(2, statno);
    // An ungrouped sum yields one row even when nothing matches; coalesce makes it 0.
    s.step();
    return s.money(0);
}
