#pragma once

#include <functional>

#include "import/steps/step_outcome.h"

class ImportRun;

// "Bypass Warnings": only the System Administrator may append to an account that holds
// transactions already, and only once `confirm` (the confirmation screen) says so. Done means
// step 5 may run again in append mode.
StepOutcome checkAppend(ImportRun& run, const std::function<bool()>& confirm);
