#include "data/dry_run.h"

#include <sqlite3.h>

#include "data/database.h"

DryRun::DryRun(Database& db) : db_(db) {
    db_.exec("BEGIN");
    // Counted as the outermost transaction, so that every Transaction inside is a savepoint.
    ++db_.transactionDepth();
}

DryRun::~DryRun() {
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    --db_.transactionDepth();
}
