#include "data/show_queries.h"

#include "data/row_mapping.h"

template <class Row>
std::vector<Row> ShowQueries::rows(const char* clause, std::optional<int> bankno) {
    Statement s = db_.prepare(rowmap::selectSql<Row>(clause).constData());
    // The clause must contain ?1 exactly when bankno is given: left unbound it is NULL, and
    // "bankno = NULL" matches no row.
    if (bankno) s.bind(1, *bankno);
    std::vector<Row> out;
    while (s.step()) out.push_back(rowmap::read<Row>(s));
    return out;
}

std::vector<Bank> ShowQueries::accounts() { return rows<Bank>("WHERE deleted = 0 ORDER BY bankno, recno"); }

std::vector<BankStat> ShowQueries::statements(std::optional<int> bankno) {
    if (bankno) return rows<BankStat>("WHERE deleted = 0 AND bankno = ?1 ORDER BY statno, recno", bankno);
    return rows<BankStat>("WHERE deleted = 0 ORDER BY bankno, statno, recno");
}

std::vector<Trans> ShowQueries::transactions(std::optional<int> bankno) {
    if (bankno)
        return rows<Trans>("WHERE deleted = 0 AND bankno = ?1 ORDER BY statno, cheqdt, transno, recno",
                           bankno);
    return rows<Trans>("WHERE deleted = 0 ORDER BY bankno, statno, cheqdt, transno, recno");
}

std::vector<ShowQueries::Category> ShowQueries::categories() {
    // The parent link of a category is its live catstru row; a category without one is top level.
    Statement parent =
        db_.prepare("SELECT dadno FROM catstru WHERE deleted = 0 AND catno = ?1 ORDER BY recno LIMIT 1");
    std::vector<Category> out;
    for (CatCode& code : rows<CatCode>("WHERE deleted = 0 ORDER BY catno, recno")) {
        parent.bind(1, code.catno);
        const int dadno = parent.step() ? static_cast<int>(parent.integer(0)) : 0;
        parent.reset();
        out.push_back({std::move(code), dadno});
    }
    return out;
}

std::vector<TagCode> ShowQueries::tagCodes() {
    return rows<TagCode>("WHERE deleted = 0 ORDER BY tagnum, recno");
}
