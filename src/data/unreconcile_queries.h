#pragma once

#include <QtGlobal>
#include <vector>

#include "data/database.h"
#include "data/rows.h"

// A row of the work cursor tobemoved: a transaction and the statement it is in.
struct TransPlace {
    qint64 recno = 0;
    int statno = 0;
};

// What un-reconciling an account reads and writes. The writes are prepared once, since an
// account can hold a great many transactions.
class UnreconcileQueries {
public:
    explicit UnreconcileQueries(Database& db);

    // The account's live transactions outside the holding statement, in statement order.
    std::vector<TransPlace> transactionsOutsideHolding(int bankno);
    // Every statement row of the account, rows marked deleted included, in statement order.
    std::vector<BankStat> everyStatement(int bankno);

    void moveTransaction(qint64 transRecno, int statno);
    void reopenStatement(qint64 statRecno);
    void deleteStatement(qint64 statRecno);
    void setLastStatement(qint64 bankRecno, int laststatno);

private:
    Database& db_;
    Statement move_;
    Statement reopen_;
    Statement delete_;
    Statement last_;
};
