#pragma once

#include <QString>

class ImportRun;

// The description (bank_desc) of the account the staged transactions go to, the run-wide
// bankno; empty when banks does not hold it.
QString targetAccountDescription(ImportRun& session);
