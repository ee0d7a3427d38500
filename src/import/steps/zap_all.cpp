#include "import/steps/zap_all.h"

#include "core/host.h"
#include "import/import_run.h"
#include "import/steps/administrator_check.h"

namespace {

const Message ZapWarning{QStringLiteral("Confirmation Required"),
                         QStringLiteral("WARNING:\n\nThis will delete ALL details from your database\n\n"
                                        "You must confirm your action in the next screen"),
                         Icon::Question};

// The run's values start afresh over staging built from the empty tables.
void startAgain(ImportRun& run, ZapOutcome& outcome) {
    run.props() = SharedProperties();
    const int critical = run.rebuildWorkspace();
    if (critical > 0) outcome.messages.push_back(warning(criticalErrorsText(critical)));
    run.host().pu419S01A = 1;
    outcome.messages.push_back(
        information(QStringLiteral("Files have been zapped\nThe data as it was before is kept in %1")
                        .arg(outcome.zap.safetyCopy)));
    run.run().fname = RunValues::initchar;
}

}  // namespace

ZapOutcome zapAll(ImportRun& run, const ZapAnswer& confirm, const ZapHooks& hooks) {
    ZapOutcome outcome;
    if (!isAdministrator(run.host(), QStringLiteral("Log in as System Administrator to use this program"),
                         outcome))
        return outcome;
    if (!confirm(ZapWarning)) {
        outcome.refuse(information(QStringLiteral("ZAP has been cancelled"), Icon::Question));
        return outcome;
    }
    outcome.zap = zapDatabase(run, hooks);
    if (!outcome.zap.zapped) {
        outcome.fail(warning(outcome.zap.refusal));
        return outcome;
    }
    startAgain(run, outcome);
    return outcome;
}
