#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class ImportRun;

struct ZapHooks {
    // The time the safety copy is named after; the clock's when empty.
    std::function<QDateTime()> now;
    // Called after each table is emptied with the number emptied so far; for tests that break
    // a ZAP half-way. Empty in production.
    std::function<void(int tablesEmptied)> afterEachTable;
};

struct EmptiedTable {
    QString table;
    qint64 rows = 0;  // the rows it held, those marked deleted among them
};

struct ZapResult {
    bool zapped = false;
    QString refusal;                    // why nothing was emptied, as the person is told
    QString safetyCopy;                 // the copy of the database written before the emptying
    std::vector<EmptiedTable> emptied;  // in the order they were emptied
};

// "tallivar-before-zap-YYYYMMDD-HHMMSS.db", the safety copy of a ZAP made at that time.
QString safetyCopyName(const QDateTime& at);

// Clears all data: empties the twenty-eight tables of the data folder's database that ZAP
// empties, in their order, and nothing else. Every one of them is held exclusively before the
// first is emptied. A damaged file is refused then (TallivarError 2091), with nothing written.
// The database is copied beside itself (safetyCopyName) before anything is emptied: written
// as "<name>.incomplete", synced and checked, then renamed, so that a copy under the name is
// always whole; the leftover of a ZAP killed half-way through its copy is removed. A table
// another holder keeps or a copy that cannot be written refuses the ZAP with nothing emptied. The emptying is
// one database transaction, so a failure half-way (thrown as TallivarError) leaves every table as it was.
// Afterwards the run's eight bookkeeping tables are held shared and the other tables released; refused or
// failed, the run's holds are as they were.
ZapResult zapDatabase(ImportRun& s, const ZapHooks& hooks = {});
