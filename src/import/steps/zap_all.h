#pragma once

#include <functional>

#include "import/maintenance/zap.h"
#include "import/steps/step_outcome.h"

class ImportRun;

struct ZapOutcome : StepOutcome {
    ZapResult zap;  // what was emptied and the safety copy (nothing when refused or cancelled)
};

// The person's confirmation of the ZAP, given after `warning` has been shown; true goes on.
using ZapAnswer = std::function<bool(const Message& warning)>;

// "ZAP": the System Administrator only; after the warning and the confirmation, every table
// ZAP empties is emptied with a safety copy kept, and the run starts again from its first
// step over a workspace rebuilt from the empty tables.
ZapOutcome zapAll(ImportRun& run, const ZapAnswer& confirm, const ZapHooks& hooks = {});
