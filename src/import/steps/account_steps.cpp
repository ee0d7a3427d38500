#include "import/steps/account_steps.h"

#include "core/host.h"
#include "import/reference/account_import.h"
#include "import/reference/account_list.h"
#include "import/reference/account_scan.h"
#include "import/steps/message_capture.h"
#include "import/steps/qif_checks.h"

namespace {

// The refusals of the Accounts button; true when the scan may run.
bool mayScanAccounts(const ImportRun& run, const AccountRequest& request, StepOutcome& outcome) {
    if (request.importOffered) {
        outcome.refuse(
            information(QStringLiteral("Click the Import button to add your new Accounts to Tallivar")));
        return false;
    }
    if (request.alreadyImported) {
        outcome.refuse(information(QStringLiteral("Accounts have already been imported from this file")));
        return false;
    }
    return linesHoldAQifFile(run, outcome);
}

int stagedButNotImported(const StagingWorkspace& ws) {
    int count = 0;
    for (const QifBank& b : ws.qifBANKS)
        if (b.bankrecno == 0) ++count;
    return count;
}

// A name too long for banks stopped the step; the person can read its row in the error log.
void stopAtFatalError(StepOutcome& outcome, AccountsListed& listed) {
    outcome.fatalErr = true;
    outcome.result = StepResult::Failed;
    listed.showErrors = true;
}

// Fills the list as both step 4 buttons do: the file's own account when it has an account list,
// else (or when that account is not found) every account. False when the file's account has a
// name too long for banks.
bool listAccounts(ImportRun& run, AccountsListed& listed) {
    const HeaderCensus& census = run.props().census;
    if (census.CLRAutoSwitchRec > 0 && census.hasoptAutoSw) {
        listed.listing = AccountListing::FileAccount;
        listed.rows = {placeholderRow(QStringLiteral("No Bank Accounts found in QIF file"))};
        const AccountLookup<BksRow> row = fileAccountRow(run);
        if (row.found) listed.rows = {*row.found};
        return !row.fatal;
    }
    listed.listing = AccountListing::AllAccounts;
    listed.rows = allAccountRows(run);
    return true;
}

// The file's own account when found, else every account; then the row the file's opening
// balance names.
bool fillAccountList(ImportRun& run, StepOutcome& outcome, AccountsListed& listed) {
    if (!listAccounts(run, listed)) {
        stopAtFatalError(outcome, listed);
        return false;
    }
    const std::vector<BksRow>& bks = listed.rows;
    if (listed.listing == AccountListing::FileAccount && bks.size() == 1 && isPlaceholder(bks.front())) {
        listed.listing = AccountListing::AllAccounts;
        listed.rows = allAccountRows(run);
    }
    return true;
}

void findOpeningBalanceRow(ImportRun& run, StepOutcome& outcome, AccountsListed& listed) {
    const AccountLookup<int> row = openingBalanceAccountRow(run, listed.rows);
    listed.openingBalanceRow = row.found;
    if (row.fatal) stopAtFatalError(outcome, listed);
}

// Dates as the file writes them decide how step 5 reads them; an MS Money file had its dates
// repaired by the category step already.
DateFinding findDateFormat(ImportRun& run, QifSource source, StepOutcome& outcome) {
    QifLines& lines = *run.qifdata();
    if (source != QifSource::MsMoney) fixmsy2kdates(lines);
    DateFinding finding = getdateformat(lines);
    if (finding.conflict) outcome.messages.push_back(dateConflictMessage(run.host().supportSite));
    return finding;
}

void announceNewAccounts(const StagingWorkspace& ws, AccountsScanned& outcome) {
    outcome.newAccounts = stagedButNotImported(ws);
    if (outcome.newAccounts > 0)
        outcome.messages.push_back(
            {QStringLiteral("Info"),
             QString::number(outcome.newAccounts).rightJustified(10) +
                 QStringLiteral(" new Accounts found in this file and are ready for import"),
             Icon::Question});
}

}  // namespace

AccountsScanned scanAccounts(ImportRun& run, const AccountRequest& request) {
    AccountsScanned outcome;
    if (!mayScanAccounts(run, request, outcome)) return outcome;
    MessageCapture capture(run, outcome.messages);
    const int errorsBefore = run.workspace().wkerrlog.size();
    if (!stageFileAccounts(run, request.source)) {
        stopAtFatalError(outcome, outcome);
    } else {
        announceNewAccounts(run.workspace(), outcome);
        outcome.listed = true;
        if (fillAccountList(run, outcome, outcome)) {
            outcome.dates = findDateFormat(run, request.source, outcome);
            findOpeningBalanceRow(run, outcome, outcome);
        }
    }
    outcome.errorRowsLogged = run.workspace().wkerrlog.size() - errorsBefore;
    return outcome;
}

AccountsImported importStagedAccounts(ImportRun& run) {
    AccountsImported outcome;
    MessageCapture capture(run, outcome.messages);
    outcome.written = writeNewAccounts(run);
    if (outcome.written > 0)
        outcome.messages.push_back(information(
            QString::number(outcome.written) +
                QStringLiteral(" new Bank Account Profiles have been added to your Tallivar database"),
            Icon::Question));
    else
        outcome.messages.push_back(information(
            QStringLiteral("NO New Bank Accounts were added to your Tallivar database"), Icon::Question));
    if (fillAccountList(run, outcome, outcome)) findOpeningBalanceRow(run, outcome, outcome);
    return outcome;
}
