#include "data/viewing_log_queries.h"

#include "data/database.h"

std::optional<int> purgeDaysOf(Database& db, int usercd) {
    Statement s =
        db.prepare("SELECT purgedays FROM wsecfile WHERE deleted = 0 AND usercd = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, usercd);
    if (!s.step()) return std::nullopt;
    return static_cast<int>(s.integer(0));
}

bool isReadOnly(Database& db) { return db.isReadOnly(); }

int purgeViewedBefore(Database& db, const QDate& firstKept) {
    // viewdtti begins with its day (YYYY-MM-DD), so the text order of the first ten characters
    // is the order of the days.
    Statement s = db.prepare("UPDATE translog SET deleted = 1 WHERE substr(viewdtti, 1, 10) < ?1");
    s.bind(1, firstKept);
    s.run();
    return static_cast<int>(db.changes());
}
