#pragma once

#include <QList>

#include "cli/suite_command.h"

// bs419 suite standing-orders, link-tax and categories: the standing orders due in a date range,
// the linking of transaction elements to a tax year's accounting groups, and the category lookup.
QList<SuiteSubcommand> bookkeepingSubcommands();
