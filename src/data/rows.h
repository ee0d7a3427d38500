/*
 * Plain structs that carry bookkeeping rows between the database and the code using them. The
 * RowMap lists bind their members to columns by name, so renaming a member or changing its type
 * affects the SQL or the way it is read. Defaults are zero, false, empty or a null date.
 */
#pragma once

#include <QDate>
#include <QString>

#include "data/money.h"

// One row of each bookkeeping table, field names as the tables have them.
// recno is the record number (insertion order); 0 for a row not yet stored.

struct CatCode {
    qint64 recno = 0;
    int catno = 0;
    QString catcd{};
    QString catde{};
    QString taxrelated{};
    QString inorex{};
    // Has the same type as the amounts of transactions, so readInto fetches it through the money
    // reader.
    Money budgetam{};
    QString taxinfo{};
    bool moneyrec = false;
    int accgrpcd = 0;
    int usercode = 0;
    bool active = false;
    bool maincd = false;
};

struct CatStru {
    // Filled by rowmap::read from column 0 and ignored by bindAll.
    qint64 recno = 0;
    int dadno = 0;
    int catno = 0;
};

struct TagCode {
    qint64 recno = 0;
    int tagnum = 0;
    QString tagcd{};
    QString tagde{};
    bool active = false;
};

struct Bank {
    qint64 recno = 0;
    int bankno = 0;
    QString bank_desc{};
    QString acctype{};
    QString descript{};
    Money credlimit{};
    // Date columns are the ones the schema lets be NULL, so a row may well have no date here.
    QDate statbaldt{};
    Money statbal{};
    Money opbal{};
    Money zrostatbal{};
    int statdays = 0;
    int payday = 0;
    int days2clear = 0;
    int laststatno = 0;
    bool active = false;
    QString address1{};
    QString moneycode{};
    int usercd = 0;
    bool mainbank = false;
    QDate keepsafedt{};
};

// The statement number of transactions held in no statement yet (the run-wide zstatno).
constexpr int HoldingStatno = 999997;

struct BankStat {
    qint64 recno = 0;
    int bankno = 0;
    // Looked up together with bankno, as the index on bankstat shows; the number alone does not
    // name a statement.
    int statno = 0;
    Money openingbal{};
    bool complete = false;
    QDate statdt{};
    QString statref{};
};

struct Trans {
    qint64 recno = 0;
    int transno = 0;
    int bankno = 0;
    int statno = 0;
    QString cheqno{};
    QDate cheqdt{};
    QDate effdt{};
    QString paidto{};
    // The direction lies in xtype: the signed queries keep 500 as 500 for C and turn it into -500
    // otherwise.
    Money amount{};
    QString xtype{};
    QString spenton{};
    QString expnotes{};
    int xferfrom = 0;
    QString cleared{};
    bool transferec = false;
    int mthno = 0;
};

struct ExpElt {
    qint64 recno = 0;
    int transno = 0;
    // Numbers the element within its transaction; expelts is indexed on transno and eltno
    // together.
    int eltno = 0;
    int bankno = 0;
    QString cheqno{};
    int catno = 0;
    QString catcd{};
    QString classcd{};
    int tagnum = 0;
    QString paidto{};
    QString spenton{};
    QString expnotes{};
    bool transferec = false;
    bool opngbalrec = false;
    int xferfrom = 0;
    Money xamount{};
    int xfrbankno = 0;
};

struct Tag {
    qint64 recno = 0;
    int transno = 0;
    // Pairs with transno, the same two columns that expelts is indexed on.
    int eltno = 0;
    int tagnum = 0;
};
