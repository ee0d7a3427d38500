#pragma once

#include "import/steps/step_outcome.h"

struct Host;

// Only the System Administrator may change the data; anyone else is refused with "Access
// denied" and `instruction` as its second line.
bool isAdministrator(const Host& host, const QString& instruction, StepOutcome& outcome);
