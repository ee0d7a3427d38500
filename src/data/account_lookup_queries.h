#pragma once

#include <QDate>
#include <optional>

#include "data/rows.h"

class Database;

// The keepsafedt of the live banks row of the account (invalid when empty); nothing when
// there is no such account.
std::optional<QDate> keepSafeDate(Database& db, int bankno);

// The live statement of the account with the highest number; nothing when it has none.
std::optional<BankStat> highestLiveStatement(Database& db, int bankno);
