#pragma once

#include <QDate>

class Database;

// The account's keepsafedt; an empty (invalid) date when the account is missing.
QDate getSafeDt(Database& data, int bankno);

// The number of the account's open statement: its highest live statement, when that one is
// not complete; otherwise the number that stands for no open statement, zstatno (999997).
int IncompStat(Database& data, int bankno);
