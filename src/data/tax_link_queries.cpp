#include "data/tax_link_queries.h"

TaxLinkQueries::TaxLinkQueries(Database& db)
    : db_(db),
      groupFor_(db.prepare("SELECT accgrpcd FROM catsxags WHERE deleted = 0 AND taxyrno = ?1 AND catno = ?2 "
                           "ORDER BY recno LIMIT 1")),
      belongs_(
          db.prepare("SELECT 1 FROM accgrps WHERE deleted = 0 AND accgrpcd = ?1 AND taxyrno = ?2 LIMIT 1")),
      setGroup_(db.prepare("UPDATE expelts SET accgrpcd = ?2 WHERE recno = ?1")) {}

std::vector<LinkableElement> TaxLinkQueries::elementsDated(const QDate& from, const QDate& to) {
    Statement s = db_.prepare(
        "SELECT e.recno, e.catno, e.accgrpcd FROM trans t JOIN expelts e ON e.transno = t.transno AND "
        "e.deleted = 0 "
        "WHERE t.deleted = 0 AND t.cheqdt >= ?1 AND t.cheqdt <= ?2 ORDER BY t.cheqdt, t.recno, e.eltno, "
        "e.recno");
    s.bind(1, from).bind(2, to);
    std::vector<LinkableElement> out;
    while (s.step()) out.push_back({s.integer(0), static_cast<int>(s.integer(1)), s.text(2).trimmed()});
    return out;
}

// Nothing means that no live catsxags row matches; a row whose group is blank gives an empty
// string instead. With several rows the lowest recno decides.
std::optional<QString> TaxLinkQueries::groupFor(int taxyrno, int catno) {
    groupFor_.bind(1, taxyrno).bind(2, catno);
    std::optional<QString> group;
    if (groupFor_.step()) group = groupFor_.text(0).trimmed();
    // The text is taken out before the reset ends the row. SQLite accepts no new bindings on a
    // stepped statement until it is reset, and this one serves every call.
    groupFor_.reset();
    return group;
}

bool TaxLinkQueries::groupBelongsTo(const QString& accgrpcd, int taxyrno) {
    belongs_.bind(1, accgrpcd).bind(2, taxyrno);
    const bool found = belongs_.step();
    belongs_.reset();
    return found;
}

void TaxLinkQueries::setGroup(qint64 eltRecno, const QString& accgrpcd) {
    setGroup_.bind(1, eltRecno).bind(2, accgrpcd).run();
}
