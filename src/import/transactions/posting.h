#pragma once

#include <QtGlobal>
#include <functional>

#include "data/money.h"

class ImportRun;

// What the review holds when the person asks for "Import all transactions".
struct PostingInput {
    bool AddingMore = false;  // append to the account's last statement
    int statno1 = 0;          // first statement number
    int option = 0;      // the statement option: 0 none chosen, 1 one statement, 2 one per calendar month
    int totCleared = 0;  // listed transactions that will be imported as cleared
    Money OpeningBal{};
    Money PLUSopBal{};      // amounts added to the first opening balance
    Money ClosBal1{};       // closing balance the account carries (append mode)
    qint64 oBankRecNo = 0;  // record of the account in banks
    int ostatno = 0;        // the account's last statement number when the screen opened
};

struct PostingHooks {
    // Called every few thousand rows written, and once at the start and at the end.
    std::function<void(qint64 done, qint64 total)> progress;
    // Called after every database write with the number written so far; for tests that break
    // a posting half-way. Empty in production.
    std::function<void(int rowsWritten)> afterEachWrite;
};

struct PostingResult {
    bool posted = false;  // written and committed: the review screen closes itself
    int transactionsPosted = 0;
    int elementsPosted = 0;
    int tagsPosted = 0;
    bool showErrors = false;  // the error log holds what the person must see
    int importno = 0;         // the import history's number of this posting
};

// Posts the staged transactions of one account (NewTrans, newElts, newTags) into trans,
// expelts and tags as the input decides, sets up the account's statements in banks and
// bankstat, and sets run().alldone (and run().statno when statements were cut). Asks nothing:
// the caller has had the person confirm. The account and its statement are looked up before
// any write (a missing one is reported, logged and nothing is written); all writes are one
// database transaction, so a failure (thrown as TallivarError, for the error trap) leaves the
// database as it was.
PostingResult postTransactions(ImportRun& s, const PostingInput& in, const PostingHooks& hooks = {});
