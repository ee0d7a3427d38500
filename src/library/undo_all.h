#pragma once

#include <QtGlobal>
#include <functional>

class Database;
class Dialogs;

struct UndoAllHooks {
    // Called after every database write with the number written so far; for tests that break
    // an un-reconcile half-way. Empty in production.
    std::function<void(int rowsWritten)> afterEachWrite;
};

// Undoes the statement structure of the account with that record number in banks: every
// transaction outside the holding statement moves into the account's lowest statement, which
// opens again; every other statement of the account is deleted and laststatno points to the
// lowest one. Refused with "Unable to perform this operation", changing nothing, unless the
// lowest statement is the lowest one that holds transactions. All writes are one database
// transaction: a failure (thrown as TallivarError) leaves the database as it was. Returns
// whether the account was un-reconciled; the person is told either way.
bool UndoALL(Database& db, Dialogs& dialogs, qint64 bankRecno, const UndoAllHooks& hooks = {});
