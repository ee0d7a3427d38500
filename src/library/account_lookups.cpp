/*
 * Turns lookups that may find nothing into plain values, so callers compare against an invalid
 * date or HoldingStatno.
 */
#include "library/account_lookups.h"

#include "data/account_lookup_queries.h"

QDate getSafeDt(Database& data, int bankno) { return keepSafeDate(data, bankno).value_or(QDate()); }

int IncompStat(Database& data, int bankno) {
    const std::optional<BankStat> last = highestLiveStatement(data, bankno);
    return last && !last->complete ? last->statno : HoldingStatno;
}
