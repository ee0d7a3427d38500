#include "data/category_queries.h"

namespace {

constexpr const char* Select = "SELECT recno, catno, catcd, inorex, flag416, active, maincd FROM catcodes ";

CategoryRecord readCategory(const Statement& s) {
    return {s.integer(0), static_cast<int>(s.integer(1)), s.text(2), s.text(3), s.text(4), s.logical(5),
            s.logical(6)};
}

}  // namespace

std::vector<CategoryRecord> CategoryQueries::everyCategory() {
    Statement s = db_.prepare((QByteArray(Select) + "WHERE deleted = 0 ORDER BY recno").constData());
    std::vector<CategoryRecord> out;
    while (s.step()) out.push_back(readCategory(s));
    return out;
}

int CategoryQueries::highestCatnoEverUsed() {
    Statement s = db_.prepare("SELECT coalesce(max(catno), 0) FROM catcodes");
    s.step();
    return static_cast<int>(s.integer(0));
}

std::optional<CategoryRecord> CategoryQueries::categoryByCode(const QString& catcd) {
    // SQLite folds ASCII case only; the final comparison folds every letter.
    Statement s = db_.prepare((QByteArray(Select) + "WHERE deleted = 0 ORDER BY recno").constData());
    const QString wanted = catcd.trimmed();
    // Rows come in recno order, so of two live codes such as Food and FOOD the one with the lower
    // recno is returned.
    while (s.step()) {
        CategoryRecord c = readCategory(s);
        if (c.catcd.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return c;
    }
    return std::nullopt;
}
