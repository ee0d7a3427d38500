#pragma once

#include <optional>

class Database;

// The rights a wsecuser row gives one user on one account.
struct AccountRights {
    bool writeflag = false;
    bool readflag = false;
    bool override = false;
    bool transfers = false;
};

// The live wsecuser row of the account and user; nothing when there is none.
std::optional<AccountRights> accountRights(Database& db, int bankno, int usercd);
