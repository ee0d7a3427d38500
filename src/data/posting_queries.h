#pragma once

#include <QDate>
#include <QString>

#include "data/database.h"
#include "data/money.h"
#include "data/rows.h"
#include "data/staged_rows.h"

// The writes of a posting. Every statement is prepared once and reused for every row, since
// a posting can write a million rows; values are bound, never written into the SQL.
class PostingQueries {
public:
    explicit PostingQueries(Database& db);

    // banks: the account's last statement number, with its opening balance in normal mode.
    void setAccountOpening(qint64 bankRecno, int laststatno, Money opbal);
    void setLastStatement(qint64 bankRecno, int laststatno);

    // bankstat: the account's opening statement renumbered, with its opening balance.
    void renumberStatement(qint64 statRecno, int statno, Money openingbal);
    // bankstat: a statement closed at its month end.
    void completeStatement(qint64 statRecno, const QDate& statdt, const QString& statref);
    void addStatement(const BankStat& row);

    // trans and expelts: a staged row with the run's account, the statement it goes into and
    // the month of its date. Its texts are bound as the staging keeps them.
    void addTrans(const NewTran& row, int bankno, int statno, int mthno);
    void addElement(const NewElt& row, int bankno);
    void addTag(const Tag& row);

private:
    Statement accountOpening_;
    Statement lastStatement_;
    Statement renumber_;
    Statement complete_;
    Statement insertStatement_;
    Statement insertTrans_;
    Statement insertElement_;
    Statement insertTag_;
};
