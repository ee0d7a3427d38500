#include "data/staged_transactions.h"

#include <QStringList>

#include "data/database.h"
#include "data/row_mapping.h"

template <>
struct RowMap<NewTran> {
    static constexpr const char* table = "NewTrans";
    static constexpr auto fields = std::make_tuple(
        field("transno", &NewTran::transno), field("bankno", &NewTran::bankno), field("statno", &NewTran::statno),
        field("xferfrom", &NewTran::xferfrom), field("beginrec", &NewTran::beginrec), field("doit", &NewTran::doit),
        field("transferec", &NewTran::transferec), field("wasanOBrec", &NewTran::wasanOBrec),
        field("plusminus", &NewTran::plusminus), field("cdate", &NewTran::cdate), field("paidto", &NewTran::paidto),
        field("desc2", &NewTran::desc2), field("AMOUNT", &NewTran::AMOUNT), field("cheqdt", &NewTran::cheqdt),
        field("effdt", &NewTran::effdt), field("cheqno", &NewTran::cheqno), field("spenton", &NewTran::spenton),
        field("expnotes", &NewTran::expnotes), field("cleared", &NewTran::cleared), field("xType", &NewTran::xType),
        field("opngbalrec", &NewTran::opngbalrec), field("delflag", &NewTran::delflag));
};

template <>
struct RowMap<NewElt> {
    static constexpr const char* table = "newElts";
    static constexpr auto fields = std::make_tuple(
        field("transno", &NewElt::transno), field("eltno", &NewElt::eltno), field("bankno", &NewElt::bankno),
        field("catno", &NewElt::catno), field("xferfrom", &NewElt::xferfrom), field("tagnum", &NewElt::tagnum),
        field("transferec", &NewElt::transferec), field("opngbalrec", &NewElt::opngbalrec),
        field("cheqno", &NewElt::cheqno), field("catcd", &NewElt::catcd), field("classcd", &NewElt::classcd),
        field("paidto", &NewElt::paidto), field("AMOUNT", &NewElt::AMOUNT), field("spenton", &NewElt::spenton),
        field("expnotes", &NewElt::expnotes));
};

template <>
struct RowMap<NewTag> {
    static constexpr const char* table = "newTags";
    static constexpr auto fields = std::make_tuple(field("transno", &NewTag::transno), field("eltno", &NewTag::eltno),
                                                   field("tagnum", &NewTag::tagnum));
};

template <>
struct RowMap<NewTranSummary> {
    static constexpr const char* table = "NewTrans";
    static constexpr auto fields = std::make_tuple(
        field("transno", &NewTranSummary::transno), field("cheqdt", &NewTranSummary::cheqdt),
        field("AMOUNT", &NewTranSummary::AMOUNT), field("xType", &NewTranSummary::xType),
        field("cleared", &NewTranSummary::cleared), field("delflag", &NewTranSummary::delflag),
        field("opngbalrec", &NewTranSummary::opngbalrec));
};

template <>
struct RowMap<NewTranDisposition> {
    static constexpr const char* table = "NewTrans";
    static constexpr auto fields = std::make_tuple(
        field("cleared", &NewTranDisposition::cleared), field("delflag", &NewTranDisposition::delflag),
        field("opngbalrec", &NewTranDisposition::opngbalrec), field("wasanOBrec", &NewTranDisposition::wasanOBrec));
};

template <>
struct RowMap<NewEltSummary> {
    static constexpr const char* table = "newElts";
    static constexpr auto fields =
        std::make_tuple(field("transno", &NewEltSummary::transno), field("opngbalrec", &NewEltSummary::opngbalrec));
};

namespace {

// A page cache of a few MiB: enough for the inserts to go in page by page, and for the listing to
// draw what is on screen.
constexpr int CacheKiB = 1024;

template <class Row>
QByteArray createSql() {
    return QStringLiteral("CREATE TABLE %1 (recno INTEGER PRIMARY KEY, %2)")
        .arg(RowMap<Row>::table, rowmap::fieldNames<Row>().join(", "))
        .toUtf8();
}

template <class Row>
QByteArray updateSql() {
    QStringList sets;
    const QStringList names = rowmap::fieldNames<Row>();
    for (int i = 0; i < names.size(); ++i) sets << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
    return QStringLiteral("UPDATE %1 SET %2 WHERE recno = ?%3")
        .arg(RowMap<Row>::table, sets.join(", "))
        .arg(names.size() + 1)
        .toUtf8();
}

template <class Row>
void updateRow(Statement& s, qint64 recno, const Row& row) {
    s.reset();
    rowmap::bindAll(s, row);
    s.bind(static_cast<int>(std::tuple_size_v<decltype(RowMap<Row>::fields)>) + 1, recno);
    s.run();
}

template <class Row>
void visitAll(Database& db, const char* clause, const std::function<void(const Row&)>& visit) {
    Statement s = db.prepare(rowmap::selectSql<Row>(clause).constData());
    while (s.step()) visit(rowmap::read<Row>(s));
}

template <class Row>
std::vector<Row> collect(const std::function<void(const std::function<void(const Row&)>&)>& scan) {
    std::vector<Row> rows;
    scan([&](const Row& r) { rows.push_back(r); });
    return rows;
}

}  // namespace

struct StagedTransactions::Tables {
    std::unique_ptr<Database> db = Database::openTemporary();
    qint64 transactions = 0;
    qint64 elements = 0;
    qint64 tags = 0;
    Statement addTransaction;
    Statement addElement;
    Statement addTag;
    Statement readTransaction;
    Statement updateTransaction;
    Statement updateDisposition;
    bool transnoIndexed = false;

    Tables()
        : addTransaction(prepareTables()),
          addElement(insert<NewElt>()),
          addTag(insert<NewTag>()),
          readTransaction(db->prepare(rowmap::selectSql<NewTran>("WHERE recno = ?1").constData())),
          updateTransaction(db->prepare(updateSql<NewTran>().constData())),
          updateDisposition(db->prepare(updateSql<NewTranDisposition>().constData())) {}

    // The staging tags on transno are made when a transaction is first looked up by its number,
    // after the parse: keeping them up to date while a large file is staged would slow every insert.
    Database& indexedByTransno() {
        if (!transnoIndexed) {
            db->exec("CREATE INDEX NewTrans_transno ON NewTrans (transno)");
            db->exec("CREATE INDEX newElts_transno ON newElts (transno)");
            transnoIndexed = true;
        }
        return *db;
    }

    Statement prepareTables() {
        db->exec(QByteArray("PRAGMA cache_size = -" + QByteArray::number(CacheKiB)).constData());
        db->exec("PRAGMA journal_mode = OFF");
        db->exec("PRAGMA synchronous = OFF");
        db->exec("PRAGMA temp_store = FILE");  // sorting a long table spills to disk too
        db->exec(createSql<NewTran>().constData());
        db->exec(createSql<NewElt>().constData());
        db->exec(createSql<NewTag>().constData());
        // One transaction for the life of the tables: pages reach the file only when the cache is full.
        db->exec("BEGIN");
        return insert<NewTran>();
    }

    template <class Row>
    Statement insert() {
        return db->prepare(rowmap::insertSql<Row>().constData());
    }

    template <class Row>
    qint64 add(Statement& s, const Row& row, qint64& count) {
        s.reset();  // a step that failed left it unreset
        rowmap::bindAll(s, row);
        s.run();
        ++count;
        return db->lastInsertedRecno();
    }
};

StagedTransactions::StagedTransactions() = default;
StagedTransactions::~StagedTransactions() = default;
StagedTransactions::StagedTransactions(StagedTransactions&&) noexcept = default;
StagedTransactions& StagedTransactions::operator=(StagedTransactions&&) noexcept = default;

StagedTransactions::Tables& StagedTransactions::tables() {
    if (!tables_) tables_ = std::make_unique<Tables>();
    return *tables_;
}

qint64 StagedTransactions::add(const NewTran& row) {
    Tables& t = tables();
    return t.add(t.addTransaction, row, t.transactions);
}

qint64 StagedTransactions::add(const NewElt& row) {
    Tables& t = tables();
    return t.add(t.addElement, row, t.elements);
}

qint64 StagedTransactions::add(const NewTag& row) {
    Tables& t = tables();
    return t.add(t.addTag, row, t.tags);
}

void StagedTransactions::update(const NewTran& row) {
    if (tables_) updateRow(tables_->updateTransaction, row.recno, row);
}

void StagedTransactions::setDisposition(qint64 recno, const NewTranDisposition& disposition) {
    if (tables_) updateRow(tables_->updateDisposition, recno, disposition);
}

void StagedTransactions::clearAllButOpeningBalances() {
    if (tables_) tables_->db->exec("UPDATE NewTrans SET cleared = 'X' WHERE opngbalrec = 0 AND cleared IS NOT 'X'");
}

void StagedTransactions::clear() { tables_.reset(); }

bool StagedTransactions::empty() const { return transactionCount() == 0; }
qint64 StagedTransactions::transactionCount() const { return tables_ ? tables_->transactions : 0; }
qint64 StagedTransactions::elementCount() const { return tables_ ? tables_->elements : 0; }
qint64 StagedTransactions::tagCount() const { return tables_ ? tables_->tags : 0; }

int StagedTransactions::highestTransno() const {
    if (!tables_) return 0;
    Statement s = tables_->db->prepare("SELECT coalesce(max(transno), 0) FROM NewTrans");
    s.step();
    return static_cast<int>(s.integer(0));
}

std::optional<NewTran> StagedTransactions::transaction(qint64 recno) const {
    if (!tables_) return std::nullopt;
    Statement& s = tables_->readTransaction;
    s.reset();
    s.bind(1, recno);
    std::optional<NewTran> row;
    if (s.step()) row = rowmap::read<NewTran>(s);
    s.reset();
    return row;
}

std::optional<NewTran> StagedTransactions::transactionNumbered(int transno) const {
    if (!tables_) return std::nullopt;
    Statement s = tables_->indexedByTransno().prepare(rowmap::selectSql<NewTran>("WHERE transno = ?1").constData());
    s.bind(1, transno);
    if (!s.step()) return std::nullopt;
    return rowmap::read<NewTran>(s);
}

std::vector<NewElt> StagedTransactions::elementsOf(int transno) const {
    std::vector<NewElt> rows;
    if (!tables_) return rows;
    Statement s =
        tables_->indexedByTransno().prepare(rowmap::selectSql<NewElt>("WHERE transno = ?1 ORDER BY recno").constData());
    s.bind(1, transno);
    while (s.step()) rows.push_back(rowmap::read<NewElt>(s));
    return rows;
}

void StagedTransactions::forEachTransaction(const std::function<void(const NewTran&)>& visit) const {
    if (tables_) visitAll<NewTran>(*tables_->db, "ORDER BY recno", visit);
}

void StagedTransactions::forEachElement(const std::function<void(const NewElt&)>& visit) const {
    if (tables_) visitAll<NewElt>(*tables_->db, "ORDER BY recno", visit);
}

void StagedTransactions::forEachTag(const std::function<void(const NewTag&)>& visit) const {
    if (tables_) visitAll<NewTag>(*tables_->db, "ORDER BY recno", visit);
}

void StagedTransactions::forEachSummary(const std::function<void(const NewTranSummary&)>& visit) const {
    if (tables_) visitAll<NewTranSummary>(*tables_->db, "ORDER BY recno", visit);
}

void StagedTransactions::forEachElementSummary(const std::function<void(const NewEltSummary&)>& visit) const {
    if (tables_) visitAll<NewEltSummary>(*tables_->db, "ORDER BY recno", visit);
}

// The dates are stored as ISO text, which sorts as the dates do; NULL, the empty date, sorts
// first. Cheque numbers compare as UTF-8 bytes, the order of their characters. Sorting the
// narrow summaries costs less than keeping an index on the date while the parse stages rows.
void StagedTransactions::forEachSummaryByDate(const std::function<void(const NewTranSummary&)>& visit) const {
    if (tables_) visitAll<NewTranSummary>(*tables_->db, "ORDER BY cheqdt, cheqno, recno", visit);
}

std::vector<NewTran> StagedTransactions::transactions() const {
    return collect<NewTran>([this](const auto& v) { forEachTransaction(v); });
}

std::vector<NewElt> StagedTransactions::elements() const {
    return collect<NewElt>([this](const auto& v) { forEachElement(v); });
}

std::vector<NewTag> StagedTransactions::tags() const {
    return collect<NewTag>([this](const auto& v) { forEachTag(v); });
}
