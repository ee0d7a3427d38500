#include "data/posting_queries.h"

#include "data/row_mapping.h"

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
void PostingQueries::addTrans(const Trans& row) { insert(insertTrans_, row); }
void PostingQueries::addElement(const ExpElt& row) { insert(insertElement_, row); }
void PostingQueries::addTag(const Tag& row) { insert(insertTag_, row); }
