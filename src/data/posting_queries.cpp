#include "data/posting_queries.h"

#include "data/row_mapping.h"

namespace {

template <class Row>
constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_const_t<decltype(RowMap<Row>::fields)>>;

}  // namespace

PostingQueries::PostingQueries(Database& db)
    : accountOpening_(db, "UPDATE banks SET laststatno = ?2, opbal = ?3 WHERE recno = ?1"),
      lastStatement_(db, "UPDATE banks SET laststatno = ?2 WHERE recno = ?1"),
      renumber_(db, "UPDATE bankstat SET statno = ?2, openingbal = ?3 WHERE recno = ?1"),
      complete_(db, "UPDATE bankstat SET complete = 1, statdt = ?2, statref = ?3 WHERE recno = ?1"),
      insertStatement_(db, rowmap::insertSql<BankStat>().constData()),
      insertTrans_(db, rowmap::insertSql<Trans>().constData()),
      insertElement_(db, rowmap::insertSql<ExpElt>().constData()),
      insertTag_(db, rowmap::insertSql<Tag>().constData()) {}

void PostingQueries::setAccountOpening(qint64 bankRecno, int laststatno, Money opbal) {
    accountOpening_.bind(1, bankRecno).bind(2, laststatno).bind(3, opbal).run();
}

void PostingQueries::setLastStatement(qint64 bankRecno, int laststatno) {
    lastStatement_.bind(1, bankRecno).bind(2, laststatno).run();
}

void PostingQueries::renumberStatement(qint64 statRecno, int statno, Money openingbal) {
    renumber_.bind(1, statRecno).bind(2, statno).bind(3, openingbal).run();
}

void PostingQueries::completeStatement(qint64 statRecno, const QDate& statdt, const QString& statref) {
    complete_.bind(1, statRecno).bind(2, statdt).bind(3, statref).run();
}

namespace {

template <class Row>
void insert(Statement& s, const Row& row) {
    rowmap::bindAll(s, row);
    s.run();
}

}  // namespace

void PostingQueries::addStatement(const BankStat& row) { insert(insertStatement_, row); }

// The values in the order of the stored rows' fields (Trans, ExpElt), which name the columns.
void PostingQueries::addTrans(const NewTran& t, int bankno, int statno, int mthno) {
    static_assert(fieldCount<Trans> == 15);
    insertTrans_.bind(1, t.transno).bind(2, bankno).bind(3, statno).bind(4, t.cheqno).bind(5, t.cheqdt);
    insertTrans_.bind(6, t.effdt).bind(7, t.paidto).bind(8, t.AMOUNT).bind(9, t.xType).bind(10, t.spenton);
    insertTrans_.bind(11, t.expnotes).bind(12, t.xferfrom).bind(13, t.cleared).bind(14, t.transferec);
    insertTrans_.bind(15, mthno).run();
}

void PostingQueries::addElement(const NewElt& e, int bankno) {
    static_assert(fieldCount<ExpElt> == 16);
    insertElement_.bind(1, e.transno).bind(2, e.eltno).bind(3, bankno).bind(4, e.cheqno).bind(5, e.catno);
    insertElement_.bind(6, e.catcd).bind(7, e.classcd).bind(8, e.tagnum).bind(9, e.paidto).bind(10, e.spenton);
    insertElement_.bind(11, e.expnotes).bind(12, e.transferec).bind(13, e.opngbalrec).bind(14, e.xferfrom);
    insertElement_.bind(15, e.AMOUNT).bind(16, e.xferfrom).run();
}
void PostingQueries::addTag(const Tag& row) { insert(insertTag_, row); }
