#pragma once

#include "import/steps/step_outcome.h"

class ImportRun;

// The check the account and transaction steps start with: refused, with its warning, when the
// run's line table is missing or empty or does not begin with a header.
bool linesHoldAQifFile(const ImportRun& run, StepOutcome& outcome);
