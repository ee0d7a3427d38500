#include "library/category_lookup.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

#include "core/dialogs.h"
#include "data/bookkeeping.h"
#include "data/category_queries.h"
#include "library/category_picks.h"

namespace {

constexpr int Column8Width = 33;
constexpr int Column4213Width = 66;
constexpr int MostJoinedLevels = 4;

// The category tables by number: the first live row of each number, as a keyed search finds it.
struct CategoryTables {
    QHash<int, CategoryRecord> codes;
    QHash<int, int> parents;  // catno -> dadno, from catstru

    explicit CategoryTables(Database& db) {
        // Inserting into a QHash replaces an earlier value, so the contains tests are what lets
        // the first row win.
        for (const CategoryRecord& c : CategoryQueries(db).everyCategory())
            if (!codes.contains(c.catno)) codes.insert(c.catno, c);
        for (const CatStru& s : Bookkeeping(db).liveRows<CatStru>())
            if (!parents.contains(s.catno)) parents.insert(s.catno, s.dadno);
    }
};

enum class WalkError { None, Structure, Category };

struct Walk {
    WalkError error = WalkError::None;
    std::vector<const CategoryRecord*> ancestors;  // the direct parent first
};

// Climbs from the category to its top-level ancestor.
Walk walkUp(const CategoryTables& t, const CategoryRecord& category) {
    Walk w;
    const auto link = t.parents.find(category.catno);
    if (link == t.parents.end()) return {WalkError::Structure, {}};
    // Starting with the category itself in the set also catches one that is its own parent.
    QSet<int> seen{category.catno};
    int dadno = link.value();
    while (dadno > 0) {
        // With five ancestors found, 5 + 1 reaches the limit of 6, so a category and five
        // ancestors pass and a sixth ancestor is an error.
        if (seen.contains(dadno) || static_cast<int>(w.ancestors.size()) + 1 >= MostCategoryLevels)
            return {WalkError::Structure, {}};
        const auto parent = t.codes.find(dadno);
        if (parent == t.codes.end()) return {WalkError::Category, {}};
        seen.insert(dadno);
        w.ancestors.push_back(&parent.value());
        // Even a top-level parent needs its own catstru row, which ends the climb with a number of
        // 0 or below.
        const auto next = t.parents.find(dadno);
        if (next == t.parents.end()) return {WalkError::Structure, {}};
        dadno = next.value();
    }
    return w;
}

QString padded(const QString& code) {
    return code.toUpper().leftJustified(CategoryCodeWidth, QLatin1Char(' '), true);
}

CatLookupRow lookupRow(const CategoryRecord& category, const Walk& walk) {
    CatLookupRow r;
    r.catno = category.catno;
    r.catcd = category.catcd;
    r.recnum = category.recno;
    r.flag416 = category.flag416;
    r.inorex = category.inorex;
    r.active = category.active;
    r.tlacatno = category.catno;
    r.tlacatcd = category.catcd;
    QStringList codes{category.catcd.trimmed()};
    if (walk.error == WalkError::None) {
        // The walk lists the nearest parent first, so prepending each ancestor leaves the top
        // level at the front.
        for (const CategoryRecord* a : walk.ancestors) codes.prepend(a->catcd.trimmed());
        if (!walk.ancestors.empty()) {
            r.dadno = walk.ancestors.front()->catno;
            r.tlacatno = walk.ancestors.back()->catno;
            r.tlacatcd = walk.ancestors.back()->catcd;
        }
    }
    QStringList upper;
    for (const QString& c : codes) {
        r.catstrfull += padded(c);
        upper << c.toUpper();
    }
    r.catstring = upper.join(QStringLiteral(" : "));
    r.catstring8 = codes.join(QLatin1Char(':'));
    r.catcolumn8 = fitCatPath(codes, Column8Width);
    r.catcol4213 = fitCatPath(codes, Column4213Width);
    r.codes = codes;
    return r;
}

}  // namespace

// The pointer leads into rows and holds only until that vector changes; null when the number is
// not there.
const CatLookupRow* CatLookup::byCatno(int catno) const {
    for (const CatLookupRow& r : rows)
        if (r.catno == catno) return &r;
    return nullptr;
}

QString fitCatPath(const QStringList& codes, int width) {
    if (codes.isEmpty()) return {};
    const QString& leaf = codes.last();
    if (codes.size() == 1) return leaf;
    const QString leafAlone = QLatin1Char(':') + leaf;
    if (codes.size() > MostJoinedLevels) return leafAlone;
    const QString joined = codes.join(QLatin1Char(':'));
    if (joined.size() <= width) return joined;
    // For width 33, "Household:Insurance:Building Contents" has 37 characters. The colon and leaf
    // take 18, which leaves room for 15: "Household:Ins" and "..", then ":Building Contents", 33
    // in all. The leaf itself is never cut, so a long one can exceed the width.
    const int room = width - (1 + static_cast<int>(leaf.size()));
    if (room <= 2) return leafAlone;
    return joined.left(room - 2) + QStringLiteral("..") + leafAlone;
}

CatLookup mkcatlookup(Database& db, Dialogs& dialogs) {
    const CategoryTables tables(db);
    CatLookup out;
    for (const CategoryRecord& category : CategoryQueries(db).everyCategory()) {
        const Walk walk = walkUp(tables, category);
        if (walk.error == WalkError::Structure) ++out.structureErrors;
        if (walk.error == WalkError::Category) ++out.categoryErrors;
        out.rows.push_back(lookupRow(category, walk));
    }
    if (out.structureErrors + out.categoryErrors > 0)
        dialogs.message({QStringLiteral("Warning"),
                         QStringLiteral("There are critical errors in your Category files\n\n"
                                        "These files should be fixed before proceeding with an import"),
                         Icon::Question});
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const CatLookupRow& a, const CatLookupRow& b) {
        return a.catstrfull < b.catstrfull;
    });
    for (size_t i = 0; i < out.rows.size(); ++i) out.rows[i].seq = static_cast<int>(i) + 1;
    return out;
}

CdsList fillCDS(const CatLookup& lookup) {
    CdsList out;
    for (const CatLookupRow& r : lookup.rows) {
        const QString path = r.catstring.trimmed();
        out.cds.push_back({path, r.catno, false, path});
        const QString code = r.catcd.trimmed().toUpper();
        if (code == QLatin1String("TRANSFER")) out.xfercatno = r.catno;
        if (code == QLatin1String("BROKEN XFR")) out.xfrbrokno = r.catno;
    }
    if (out.cds.empty()) {
        out.cds.push_back(
            {QStringLiteral("No Categories have been set up yet"), NoRowMarker, false, QString()});
        return out;
    }
    std::stable_sort(out.cds.begin(), out.cds.end(),
                     [](const CdsRow& a, const CdsRow& b) { return a.catstring < b.catstring; });
    return out;
}
