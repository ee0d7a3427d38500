/*
 * Fills two small pick lists: the active top-level categories, found by matching each catstru row
 * to its category record, and the fixed debit and credit types.
 */
#include "library/category_picks.h"

#include <QHash>
#include <algorithm>

#include "data/bookkeeping.h"
#include "data/category_queries.h"

CatsList fillCATS(Database& db) {
    QHash<int, CategoryRecord> codes;
    for (const CategoryRecord& c : CategoryQueries(db).everyCategory())
        if (!codes.contains(c.catno)) codes.insert(c.catno, c);
    CatsList out;
    for (const CatStru& s : Bookkeeping(db).liveRows<CatStru>()) {
        const auto found = codes.constFind(s.catno);
        if (found == codes.constEnd() || !found->active) continue;
        if (found->maincd) {
            out.defxcatno = found->catno;
            out.defxcatcd = found->catcd;
        }
        // The default category is taken before this test and may sit at any level, while the
        // listed, transfer and broken-transfer ones must be top-level.
        if (s.dadno != 0) continue;
        out.cats.push_back({found->catcd, found->catno, found->recno});
        const QString code = found->catcd.trimmed().toUpper();
        if (code == QLatin1String("TRANSFER")) out.xfercatno = found->catno;
        if (code == QLatin1String("BROKEN XFR")) out.xfrbrokno = found->catno;
    }
    // An active lower-level category may already have set the default, so this placeholder row
    // does not mean that defxcatno is 0.
    if (out.cats.empty()) {
        out.cats.push_back({QStringLiteral("No categories"), NoRowMarker, 0});
        return out;
    }
    std::stable_sort(out.cats.begin(), out.cats.end(),
                     [](const CatsRow& a, const CatsRow& b) { return a.catcd < b.catcd; });
    return out;
}

std::vector<std::pair<QString, QString>> fillTTYP() {
    return {{QStringLiteral("Debit"), QStringLiteral("D")}, {QStringLiteral("Credit"), QStringLiteral("C")}};
}
