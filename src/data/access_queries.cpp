/*
 * Reads the rights with one keyed query; should several live rows match, the lowest recno decides,
 * so the answer does not vary between calls.
 */
#include "data/access_queries.h"

#include "data/database.h"

std::optional<AccountRights> accountRights(Database& db, int bankno, int usercd) {
    Statement s = db.prepare(
        "SELECT writeflag, readflag, override, transfers FROM wsecuser "
        "WHERE deleted = 0 AND bankno = ?1 AND usercd = ?2 ORDER BY recno LIMIT 1");
    s.bind(1, bankno).bind(2, usercd);
    if (!s.step()) return std::nullopt;
    return AccountRights{s.logical(0), s.logical(1), s.logical(2), s.logical(3)};
}
