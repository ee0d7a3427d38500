#pragma once

#include <QByteArrayView>
#include <QDate>

#include "data/money.h"

// The rows of the staging workspace's tables NewTrans, newElts and newTags, as the parser stages
// them and posting writes them. Their texts are the UTF-8 bytes the staging keeps, in the form
// the bookkeeping tables store: no trailing blanks (the parser drops them as it reads a line,
// with those a cut to a field's width leaves). The one exception is an element's category code
// catcd, padded to 32 as the staging's codes are; posting writes it without the padding. A row
// read back views the staging's own bytes, valid until the staging changes.
// recno is the row's number in its table (from 1, in staging order); 0 for a row not yet staged.
// The account and the statement are the run's, not the rows': posting takes both from the run.

struct NewTran {
    int transno = 0;
    int xferfrom = 0;
    int beginrec = 0;
    bool doit = false;
    bool transferec = false;
    bool wasanOBrec = false;
    bool plusminus = false;
    QByteArrayView cdate{};
    QByteArrayView paidto{};
    QByteArrayView desc2{};
    Money AMOUNT{};
    QDate cheqdt{};
    QDate effdt{};
    QByteArrayView cheqno{};
    QByteArrayView spenton{};
    QByteArrayView expnotes{};
    QByteArrayView cleared{};
    QByteArrayView xType{};
    bool opngbalrec = false;
    QByteArrayView delflag{};
    qint64 recno = 0;
};

struct NewElt {
    int transno = 0;
    int eltno = 0;
    int catno = 0;
    int xferfrom = 0;
    int tagnum = 0;
    bool transferec = false;
    bool opngbalrec = false;
    QByteArrayView cheqno{};
    QByteArrayView catcd{};
    QByteArrayView classcd{};
    QByteArrayView paidto{};
    Money AMOUNT{};
    QByteArrayView spenton{};
    QByteArrayView expnotes{};
    qint64 recno = 0;
};

struct NewTag {
    int transno = 0;
    int eltno = 0;
    int tagnum = 0;
    qint64 recno = 0;
};
