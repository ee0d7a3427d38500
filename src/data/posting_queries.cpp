#include "data/posting_queries.h"

#include "data/row_mapping.h"

namespace {

// Binds the values of one stored row, in the order of its fields: those of Trans and ExpElt
// name the columns of their inserts.
template <class Row, class... Values>
void bindInFieldOrder(Statement& s, const Values&... values) {
    static_assert(sizeof...(Values) == std::tuple_size_v<std::remove_const_t<decltype(RowMap<Row>::fields)>>);
    int index = 1;
    (s.bind(index++, values), ...);
}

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

// Leaves opbal as it is, where setAccountOpening overwrites both columns in one UPDATE.
void PostingQueries::setLastStatement(qint64 bankRecno, int laststatno) {
    lastStatement_.bind(1, bankRecno).bind(2, laststatno).run();
}

void PostingQueries::renumberStatement(qint64 statRecno, int statno, Money openingbal) {
    renumber_.bind(1, statRecno).bind(2, statno).bind(3, openingbal).run();
}

// The complete flag is set by the SQL itself, together with the date and reference.
void PostingQueries::completeStatement(qint64 statRecno, const QDate& statdt, const QString& statref) {
    complete_.bind(1, statRecno).bind(2, statdt).bind(3, statref).run();
}

namespace {

// Binds each mapped field afresh, so no value of the row before is carried into this one when the
// statement is reused.
template <class Row>
void insert(Statement& s, const Row& row) {
    rowmap::bindAll(s, row);
    s.run();
}

}  // namespace

void PostingQueries::addStatement(const BankStat& row) { insert(insertStatement_, row); }

void PostingQueries::addTrans(const NewTran& t, int bankno, int statno, int mthno) {
    bindInFieldOrder<Trans>(insertTrans_, t.transno, bankno, statno, t.cheqno, t.cheqdt, t.effdt, t.paidto,
                            t.AMOUNT, t.xType, t.spenton, t.expnotes, t.xferfrom, t.cleared, t.transferec,
                            mthno);
    insertTrans_.run();
}

// xamount and xfrbankno are the element's amount and transfer account.
void PostingQueries::addElement(const NewElt& e, int bankno) {
    bindInFieldOrder<ExpElt>(insertElement_, e.transno, e.eltno, bankno, e.cheqno, e.catno, e.catcd,
                             e.classcd, e.tagnum, e.paidto, e.spenton, e.expnotes, e.transferec, e.opngbalrec,
                             e.xferfrom, e.AMOUNT, e.xferfrom);
    insertElement_.run();
}
void PostingQueries::addTag(const Tag& row) { insert(insertTag_, row); }
