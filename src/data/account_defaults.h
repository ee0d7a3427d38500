#pragma once

#include "data/rows.h"

// A new account as the import writes it into banks, whether from an account list or found in
// a transfer: the suite's defaults, statement 1 as its last statement.
Bank newAccountDefaults(int bankno);

// The one open statement a new account starts with: number 1, opening balance 0.
BankStat openingStatement(int bankno);
