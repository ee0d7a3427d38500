#pragma once

#include <QHash>
#include <QString>

#include "data/rows.h"

class Bookkeeping;

// Accounts that a transaction names only as the other side of a transfer.

// The live accounts by name, trimmed and upper-cased; the first account of a name in record
// order is the one a lookup finds.
QHash<QString, int> accountNumbersByName(Bookkeeping& db);

// Adds the account `name` (stored upper-cased) with number `bankno`, and its opening statement 1,
// in one Transaction committed at once (a savepoint when the caller holds one open, so that the
// caller's rollback removes the account too). Returns the banks row as written.
Bank createTransferAccount(Bookkeeping& db, int bankno, const QString& name);
