#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include "data/database.h"
#include "data/money.h"
#include "data/rows.h"

// A trans row as a posting writes it: its texts are UTF-8 bytes taken from the staging, bound
// as they are.
struct PostedTrans {
    int transno = 0;
    int bankno = 0;
    int statno = 0;
    QByteArrayView cheqno{};
    QDate cheqdt{};
    QDate effdt{};
    QByteArrayView paidto{};
    Money amount{};
    QByteArrayView xtype{};
    QByteArrayView spenton{};
    QByteArrayView expnotes{};
    int xferfrom = 0;
    QByteArrayView cleared{};
    bool transferec = false;
    int mthno = 0;
};

// An expelts row as a posting writes it.
struct PostedElt {
    int transno = 0;
    int eltno = 0;
    int bankno = 0;
    QByteArrayView cheqno{};
    int catno = 0;
    QByteArrayView catcd{};
    QByteArrayView classcd{};
    int tagnum = 0;
    QByteArrayView paidto{};
    QByteArrayView spenton{};
    QByteArrayView expnotes{};
    bool transferec = false;
    bool opngbalrec = false;
    int xferfrom = 0;
    Money xamount{};
    int xfrbankno = 0;
};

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

    void addTrans(const PostedTrans& row);
    void addElement(const PostedElt& row);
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
