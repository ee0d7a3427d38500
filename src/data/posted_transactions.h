#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "data/money.h"

class Database;

// What tells a posted transaction from another when a further file of the account is read.
struct PostedTransaction {
    int transno = 0;
    QDate cheqdt;
    Money signedAmount;  // credits positive, everything else negative
    QString cheqno;
    QString paidto;
};

// The account's live transactions dated from `from` to `to`, both included, in record order.
std::vector<PostedTransaction> postedTransactionsDated(Database& db, int bankno, const QDate& from,
                                                       const QDate& to);
