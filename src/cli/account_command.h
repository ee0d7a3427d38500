#pragma once

#include "import/reference/new_account.h"

struct Host;

// bs419 account add: writes the account into the data folder's database, then says which
// number it got. Returns the exit code: 0 added, 1 refused, 3 unexpected.
int runAccountAddCommand(const Host& host, const NamedAccount& account);
