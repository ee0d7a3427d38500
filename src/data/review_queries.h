#pragma once

#include "data/database.h"
#include "data/money.h"

// What the review screen reads from trans beyond the keyed searches of Bookkeeping.

// The signed total (credits added, everything else subtracted) of the account's live
// transactions in one statement.
Money statementMovement(Database& db, int bankno, int statno);
