#pragma once

#include <QtGlobal>
#include <vector>

class Database;
class StagedTransactions;
class StagingWorkspace;

// A staged transaction that repeats one already posted to the account.
struct PostedDuplicate {
    qint64 recno = 0;  // the staged NewTrans row
    int line = 0;      // the QIF line its record begins on (beginrec)
    int transno = 0;   // the posted transaction it repeats
};

// The staged transactions (opening-balance records aside) that match a live transaction of the
// account on date, signed amount, cheque number and payee, the texts compared trimmed and
// without regard to case. Each posted transaction answers for one staged transaction at most,
// the earliest in date order, so a file that holds a payment twice where the account holds it
// once shows one duplicate. In date order.
std::vector<PostedDuplicate> findPostedDuplicates(Database& db, const StagedTransactions& staged, int bankno);

// One message-log row for each, about the QIF line of the staged transaction, naming the
// posted transaction it repeats and its payee, number and signed amount.
void logPostedDuplicates(StagingWorkspace& ws, const std::vector<PostedDuplicate>& duplicates);
