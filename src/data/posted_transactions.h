#pragma once

#include <QDate>
#include <vector>

#include "data/rows.h"

class Database;

// The account's live transactions dated from `from` to `to`, both included, in record order:
// what tells a posted transaction from another when a further file of the account is read
// (recno, transno, cheqdt, amount, xtype, cheqno and paidto; the other fields stay empty).
std::vector<Trans> postedTransactionsDated(Database& db, int bankno, const QDate& from, const QDate& to);
