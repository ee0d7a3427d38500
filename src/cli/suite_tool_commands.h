#pragma once

#include <QList>

#include "cli/suite_command.h"

// bs419 suite tabfile, rate and menu: a text file made tab-delimited, a currency rate from the
// conversion service, and the suite's menu bar as it shows.
QList<SuiteSubcommand> toolSubcommands();
