/*
 * Finds the special categories by code and adds the missing ones. The public functions pass their
 * wanted codes to ensureCategories and pick the numbers out of its result by position.
 */
#include "library/reserved_categories.h"

#include <QString>
#include <optional>
#include <vector>

#include "data/bookkeeping.h"
#include "data/category_queries.h"
#include "data/database.h"

namespace {

struct SpecialCategory {
    const char* catcd;
    const char* catde;
};

// The number of each category, adding those that are missing.
std::vector<int> ensureCategories(Database& db, const std::vector<SpecialCategory>& wanted) {
    Transaction tx(db);
    CategoryQueries queries(db);
    Bookkeeping books(db);
    // Read once and then counted up locally. With 40 as the highest, TRANSFER present as 3 and
    // BROKEN XFR missing, the result is 3 and 41.
    int lastcatno = queries.highestCatnoEverUsed();
    std::vector<int> numbers;
    for (const SpecialCategory& w : wanted) {
        const QString code = QString::fromLatin1(w.catcd);
        if (const std::optional<CategoryRecord> found = queries.categoryByCode(code)) {
            numbers.push_back(found->catno);
            continue;
        }
        CatCode c;
        c.catno = ++lastcatno;
        c.catcd = code;
        c.catde = QString::fromLatin1(w.catde);
        c.active = true;
        books.add(c);
        // Places the new category in the category structure; the zeros leave it without a parent.
        books.add(CatStru{0, 0, c.catno});
        numbers.push_back(c.catno);
    }
    tx.commit();
    return numbers;
}

}  // namespace

TransferCategories mkCatXFRrecs(Database& db) {
    const std::vector<int> n =
        ensureCategories(db, {{"TRANSFER", "Transfers between accounts"}, {"BROKEN XFR", "BROKEN XFR"}});
    // Relies on the numbers coming back in the order of the wanted list, found and added alike.
    return {n[0], n[1]};
}

int mkUNCODED(Database& db) { return ensureCategories(db, {{"UNCODED", "Uncoded Transactions"}}).front(); }
