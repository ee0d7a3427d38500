#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

#include "data/rows.h"

class Database;

// What an account already holds: the checks made before a file's transactions go into it.
// Every read sees live rows only.

// The banks row with that record number.
std::optional<Bank> bankByRecno(Database& db, qint64 recno);
// The numbers of the account's statements, lowest first.
std::vector<int> statementNumbers(Database& db, int bankno);
// Whether trans holds a row of the account.
bool accountHasTransactions(Database& db, int bankno);
