#include "import/reference/category_import.h"

#include <QSet>
#include <utility>
#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/import_run.h"

namespace {

using StructurePair = std::pair<int, int>;  // (dadno, catno), the DNOxCNO key

QSet<StructurePair> structurePairs(Bookkeeping& db) {
    QSet<StructurePair> pairs;
    for (const CatStru& s : db.liveRows<CatStru>()) pairs.insert({s.dadno, s.catno});
    return pairs;
}

CatCode catCodeOf(const QifCat& cat) {
    CatCode row;
    row.catno = cat.catno;
    row.catcd = cat.catcd;
    row.catde = cat.catde;
    row.taxrelated = cat.taxrelated;
    row.inorex = cat.inorex;
    row.budgetam = cat.budgetam;
    row.taxinfo = cat.taxinfo;
    row.moneyrec = cat.moneyrec;
    row.active = true;
    return row;
}

// Writes every new staged category and every missing structure row in one transaction and
// returns the staged rows written. Nothing is written when any write fails.
std::vector<int> writeRows(ImportRun& session) {
    Bookkeeping& db = session.bookkeeping();
    QSet<StructurePair> pairs = structurePairs(db);
    std::vector<int> written;
    Transaction tx(session.database());
    const auto& cats = session.workspace().qifcats;
    for (int r = 1; r <= static_cast<int>(cats.size()); ++r) {
        const QifCat& cat = cats[r - 1];
        if (!cat.existing) {
            db.add(catCodeOf(cat));
            written.push_back(r);
        }
        // A database category staged without a structure row gets one here, as top level.
        const StructurePair pair{cat.dadno, cat.catno};
        if (!pairs.contains(pair)) {
            db.add(CatStru{0, cat.dadno, cat.catno});
            pairs.insert(pair);
        }
    }
    tx.commit();
    return written;
}

}  // namespace

int writeStagedCategories(ImportRun& s) {
    const std::vector<int> written = writeRows(s);
    // Only once the rows are in the database do they count as existing.
    for (int r : written) s.workspace().categoryRow(r).existing = true;
    return static_cast<int>(written.size());
}
