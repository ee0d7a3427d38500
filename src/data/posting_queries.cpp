#include "data/posting_queries.h"

#include "data/row_mapping.h"

template <>
struct RowMap<PostedTrans> {
    static constexpr const char* table = "trans";
    static constexpr auto fields =
        std::make_tuple(field("transno", &PostedTrans::transno), field("bankno", &PostedTrans::bankno),
                        field("statno", &PostedTrans::statno), field("cheqno", &PostedTrans::cheqno),
                        field("cheqdt", &PostedTrans::cheqdt), field("effdt", &PostedTrans::effdt),
                        field("paidto", &PostedTrans::paidto), field("amount", &PostedTrans::amount),
                        field("xtype", &PostedTrans::xtype), field("spenton", &PostedTrans::spenton),
                        field("expnotes", &PostedTrans::expnotes), field("xferfrom", &PostedTrans::xferfrom),
                        field("cleared", &PostedTrans::cleared),
                        field("transferec", &PostedTrans::transferec), field("mthno", &PostedTrans::mthno));
};

template <>
struct RowMap<PostedElt> {
    static constexpr const char* table = "expelts";
    static constexpr auto fields =
        std::make_tuple(field("transno", &PostedElt::transno), field("eltno", &PostedElt::eltno),
                        field("bankno", &PostedElt::bankno), field("cheqno", &PostedElt::cheqno),
                        field("catno", &PostedElt::catno), field("catcd", &PostedElt::catcd),
                        field("classcd", &PostedElt::classcd), field("tagnum", &PostedElt::tagnum),
                        field("paidto", &PostedElt::paidto), field("spenton", &PostedElt::spenton),
                        field("expnotes", &PostedElt::expnotes), field("transferec", &PostedElt::transferec),
                        field("opngbalrec", &PostedElt::opngbalrec), field("xferfrom", &PostedElt::xferfrom),
                        field("xamount", &PostedElt::xamount), field("xfrbankno", &PostedElt::xfrbankno));
};

PostingQueries::PostingQueries(Database& db)
    : accountOpening_(db, "UPDATE banks SET laststatno = ?2, opbal = ?3 WHERE recno = ?1"),
      lastStatement_(db, "UPDATE banks SET laststatno = ?2 WHERE recno = ?1"),
      renumber_(db, "UPDATE bankstat SET statno = ?2, openingbal = ?3 WHERE recno = ?1"),
      complete_(db, "UPDATE bankstat SET complete = 1, statdt = ?2, statref = ?3 WHERE recno = ?1"),
      insertStatement_(db, rowmap::insertSql<BankStat>().constData()),
      insertTrans_(db, rowmap::insertSql<PostedTrans>().constData()),
      insertElement_(db, rowmap::insertSql<PostedElt>().constData()),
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
void PostingQueries::addTrans(const PostedTrans& row) { insert(insertTrans_, row); }
void PostingQueries::addElement(const PostedElt& row) { insert(insertElement_, row); }
void PostingQueries::addTag(const Tag& row) { insert(insertTag_, row); }
