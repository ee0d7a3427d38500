#include "import/staging/staging.h"

#include <QSet>

#include "data/bookkeeping.h"

namespace CategoryKey {

QString block(const QString& code) {
    return code.trimmed().toUpper().leftJustified(CodeWidth, QLatin1Char(' '), true);
}

QString fromPath(const QStringList& codes) {
    QString key;
    for (const QString& c : codes) key += block(c);
    return normalise(key);
}

// Used both when a category is indexed and when it is searched, so a short key and its padded form
// meet in the same entry.
QString normalise(const QString& key) { return key.leftJustified(Width, QLatin1Char(' '), true); }

}  // namespace CategoryKey

namespace {
QString upperName(const QString& s) { return s.trimmed().toUpper(); }

// A keyed search finds the first row with its key, so a later duplicate leaves the index alone.
template <class K, class V>
void insertFirst(QHash<K, V>& index, const K& key, const V& value) {
    if (!index.contains(key)) index.insert(key, value);
}
}  // namespace

int StagingWorkspace::addClass(const QifClass& row) {
    qifClasses.push_back(row);
    const int n = static_cast<int>(qifClasses.size());
    insertFirst(classIndex_, upperName(row.tagcd), n);
    return n;
}

int StagingWorkspace::addCategory(const QifCat& row) {
    qifcats.push_back(row);
    const int n = static_cast<int>(qifcats.size());
    insertFirst(categoryIndex_, CategoryKey::normalise(row.ucatcds), n);
    return n;
}

int StagingWorkspace::addBank(const QifBank& row) {
    qifBANKS.push_back(row);
    const int n = static_cast<int>(qifBANKS.size());
    insertFirst(bankNameIndex_, upperName(row.bank_desc), n);
    insertFirst(bankNoIndex_, row.bankno, n);
    return n;
}

// The name goes through the same upperName as in addClass; a change to one side only would make
// rows impossible to find.
std::optional<int> StagingWorkspace::findClass(const QString& tagcd) const {
    auto it = classIndex_.constFind(upperName(tagcd));
    return it == classIndex_.constEnd() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> StagingWorkspace::findCategory(const QString& ucatcds) const {
    auto it = categoryIndex_.constFind(CategoryKey::normalise(ucatcds));
    return it == categoryIndex_.constEnd() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> StagingWorkspace::findBankByName(const QString& bankDesc) const {
    auto it = bankNameIndex_.constFind(upperName(bankDesc));
    return it == bankNameIndex_.constEnd() ? std::nullopt : std::optional<int>(*it);
}

std::optional<int> StagingWorkspace::findBankByNo(int bankno) const {
    auto it = bankNoIndex_.constFind(bankno);
    return it == bankNoIndex_.constEnd() ? std::nullopt : std::optional<int>(*it);
}

void StagingWorkspace::clear() { *this = StagingWorkspace(); }

namespace {

// The key runs from the top level down to the category itself, while dadno and dadcd describe the
// nearest parent only.
struct ClimbResult {
    QString key;
    int dadno = 0;
    QString dadcd;
    int criticalErrors = 0;
};

// Climbs the parent links of one category through catstru and catcodes. A chain that comes
// back to one of its own members is damage: it is counted and the climb stops there.
ClimbResult climbParents(const CatCode& cat, const QHash<int, CatStru>& stru,
                         const QHash<int, CatCode>& codes, Log& errors) {
    ClimbResult r;
    r.key = CategoryKey::block(cat.catcd);
    QString descInHand = cat.catde;
    auto entry = stru.constFind(cat.catno);
    if (entry == stru.constEnd()) {
        r.criticalErrors = 1;
        return r;
    }
    QSet<int> seen{cat.catno};
    bool firstLevel = true;
    while (entry->dadno > 0) {
        auto parent = codes.constFind(entry->dadno);
        if (parent == codes.constEnd()) {
            ++r.criticalErrors;
            const QString found =
                r.dadcd.isEmpty() ? QString() : r.dadcd.leftJustified(CategoryKey::CodeWidth);
            errors.add(QStringLiteral("MyCATcodes1"), found + QLatin1Char(':') + descInHand,
                       QStringLiteral("No Find for parent in CATCODES"));
            break;
        }
        if (seen.contains(parent->catno)) {
            ++r.criticalErrors;
            break;
        }
        seen.insert(parent->catno);
        if (firstLevel) {
            r.dadno = parent->catno;
            r.dadcd = parent->catcd;
            firstLevel = false;
        }
        r.key = CategoryKey::block(parent->catcd) + r.key;
        descInHand = parent->catde.trimmed();
        entry = stru.constFind(parent->catno);
        if (entry == stru.constEnd()) {
            ++r.criticalErrors;
            errors.add(QStringLiteral("MyCATSTRU1"), descInHand,
                       QStringLiteral("No Find for parent in CATSTRU"));
            break;
        }
    }
    return r;
}

int preloadCategories(StagingWorkspace& ws, Bookkeeping& db, StagingCounters& counters) {
    counters.lastcatno = 0;
    const std::vector<CatCode> cats = db.liveRows<CatCode>();
    QHash<int, CatCode> codes;
    for (const CatCode& c : cats) {
        // The first row with a number wins, as in the workspace's own indexes. Duplicates still
        // raise no conflict here, and the loop below stages each of them.
        insertFirst(codes, c.catno, c);
        counters.lastcatno = std::max(counters.lastcatno, c.catno);
    }
    QHash<int, CatStru> stru;
    for (const CatStru& s : db.liveRows<CatStru>()) insertFirst(stru, s.catno, s);

    int critical = 0;
    for (const CatCode& c : cats) {
        const ClimbResult climb = climbParents(c, stru, codes, ws.wkerrlog);
        critical += climb.criticalErrors;
        QifCat row;
        row.existing = true;
        row.catno = c.catno;
        row.catcd = c.catcd;
        row.catde = c.catde;
        row.taxrelated = c.taxrelated;
        row.inorex = c.inorex;
        row.budgetam = c.budgetam;
        row.taxinfo = c.taxinfo;
        row.moneyrec = c.moneyrec;
        row.dadno = climb.dadno;
        row.dadcd = climb.dadcd;
        row.ucatcds = CategoryKey::normalise(climb.key);
        ws.addCategory(row);
    }
    return critical;
}

}  // namespace

int mktempfils(StagingWorkspace& ws, Bookkeeping& db, StagingCounters& counters) {
    // Has to come first: it also empties wkerrlog, where preloadCategories then logs broken parent
    // links.
    ws.clear();
    for (const TagCode& t : db.liveRows<TagCode>()) {
        ws.addClass({true, t.tagnum, t.tagcd, t.tagde});
        counters.lasttagnum = std::max(counters.lasttagnum, t.tagnum);
    }
    const int critical = preloadCategories(ws, db, counters);
    counters.lastbankno = 0;
    for (const Bank& b : db.liveRows<Bank>()) {
        QifBank row;
        row.bankno = b.bankno;
        row.bank_desc = b.bank_desc;
        row.acctype = b.acctype;
        row.descript = b.descript;
        row.credlimit = b.credlimit;
        row.statbaldt = b.statbaldt;
        row.statbal = b.statbal;
        row.opbal = b.opbal;
        row.existing = true;
        // Keeps the link from the staged account to its record in banks.
        row.bankrecno = b.recno;
        ws.addBank(row);
        counters.lastbankno = std::max(counters.lastbankno, b.bankno);
    }
    return critical;
}

QString criticalErrorsText(int count) {
    return QStringLiteral(
               "There are %1 critical errors in your Category files\n\n"
               "These files should be fixed before proceeding with an import")
        .arg(count);
}

std::optional<QString> make32(const QString& text, Log& errors) {
    const QString code = text.trimmed();
    if (code.size() > CategoryKey::CodeWidth) {
        errors.add(
            QStringLiteral("CATX32"), code,
            QStringLiteral("This code has %1 characters<> Max of 32 characters expected").arg(code.size()));
        return std::nullopt;
    }
    return code.leftJustified(CategoryKey::CodeWidth);
}
