#include "import/steps/append_check.h"

#include "import/import_run.h"
#include "import/steps/administrator_check.h"

StepOutcome checkAppend(ImportRun& run, const std::function<bool()>& confirm) {
    StepOutcome outcome;
    if (!isAdministrator(run.host(), QStringLiteral("Log in as System Administrator to allow Override"),
                         outcome))
        return outcome;
    if (!confirm()) outcome.refuse(information(QStringLiteral("Action has been cancelled"), Icon::Question));
    return outcome;
}
