#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include "data/money.h"

// The staged transactions of one account, as the parser writes them and posting reads them.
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
    QString cdate{};
    QString paidto{};
    QString desc2{};
    Money AMOUNT{};
    QDate cheqdt{};
    QDate effdt{};
    QString cheqno{};
    QString spenton{};
    QString expnotes{};
    QString cleared{};
    QString xType{};
    bool opngbalrec = false;
    QString delflag{};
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
    QString cheqno{};
    QString catcd{};
    QString classcd{};
    QString paidto{};
    Money AMOUNT{};
    QString spenton{};
    QString expnotes{};
    qint64 recno = 0;
};

struct NewTag {
    int transno = 0;
    int eltno = 0;
    int tagnum = 0;
    qint64 recno = 0;
};

// What places a staged transaction in the review listing and in a posting, read without the
// texts of its row.
struct NewTranSummary {
    qint64 recno = 0;
    int transno = 0;
    QDate cheqdt{};
    Money AMOUNT{};
    QString xType{};
    QString cleared{};
    QString delflag{};
    bool opngbalrec = false;
};

// What the disposition editor decides for a staged transaction.
struct NewTranDisposition {
    QString cleared{};
    QString delflag{};
    bool opngbalrec = false;
    bool wasanOBrec = false;
};

// What decides whether a staged element is posted.
struct NewEltSummary {
    qint64 recno = 0;
    int transno = 0;
    bool opngbalrec = false;
};

// A staged row with its texts as the UTF-8 bytes the staging keeps: what the parser stages and
// posting writes on, without a QString made for each field. The views stay valid until the
// staging changes.
struct NewTranText {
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

struct NewEltText {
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

// What a staged amount does to the balance: a credit ("C") adds, anything else takes away.
inline Money signedAmount(QByteArrayView xType, Money amount) {
    return xType == QByteArrayView("C") ? amount : -amount;
}
inline Money signedAmount(const QString& xType, Money amount) {
    return xType == QLatin1String("C") ? amount : -amount;
}
inline Money signedAmount(const NewTranText& t) { return signedAmount(t.xType, t.AMOUNT); }
inline Money signedAmount(const NewTranSummary& t) { return signedAmount(t.xType, t.AMOUNT); }

class Utf8Arena;
// The row with its texts as UTF-8 copies kept by the arena.
NewTranText utf8Of(const NewTran& row, Utf8Arena& arena);
NewEltText utf8Of(const NewElt& row, Utf8Arena& arena);
