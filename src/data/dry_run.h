#pragma once

class Database;

// Wraps every write of a run in one transaction that is always rolled back, so that the file
// is left byte for byte as it was. Transactions opened inside it nest as savepoints. (Releasing
// an outermost savepoint after rolling back to it commits an empty transaction, which still
// advances the file's change counter: hence a plain BEGIN and ROLLBACK here.)
class DryRun {
public:
    explicit DryRun(Database& db);
    ~DryRun();
    DryRun(const DryRun&) = delete;
    DryRun& operator=(const DryRun&) = delete;

private:
    Database& db_;
};
