#include "import/steps/stage_transactions.h"

#include <optional>

#include "data/account_contents.h"
#include "data/rows.h"
#include "import/intake/dates.h"
#include "import/reference/account_list.h"
#include "import/steps/message_capture.h"
#include "import/steps/qif_checks.h"
#include "import/transactions/pretrans.h"
#include "import/transactions/transaction_parser.h"
#include "import/transactions/transaction_sections.h"

namespace {

bool holdsOneAccount(const ImportRun& run, StepOutcome& outcome) {
    const int sections = run.props().census.transactionSections();
    if (sections > 1) {
        outcome.refuse(warning(QStringLiteral(
            "Cannot process transactions\n\n"
            "The transactions in this QIF file belong to more than one account\n\n"
            "All transactions muct belong to one single account type for this program to work\n"
            "Do another QIF extraction, or edit this QIF file and try again")));
        return false;
    }
    if (sections == 0) {
        outcome.refuse(
            warning(QStringLiteral("There are no recognised transaction types in this QIF file\n"
                                   "Do another QIF extraction and try again")));
        return false;
    }
    return true;
}

bool earlierStepsImported(const StagingRequest& request, StepOutcome& outcome) {
    if (request.importsPending) {
        outcome.refuse(warning(
            QStringLiteral("Click Import button(s) in step 2, 3 and 4 before beginning Transactions")));
        return false;
    }
    return true;
}

std::optional<DateMode> chosenDateMode(const StagingRequest& request, StepOutcome& outcome) {
    const int ticked = int(request.ddmmyy) + int(request.mmddyy) + int(request.yymmdd);
    if (ticked > 1) {
        outcome.refuse(
            warning(QStringLiteral("ERROR: Two or more date format checkboxes are checked\n\n"
                                   "Select ONE date format and try again")));
        return std::nullopt;
    }
    if (ticked == 0) {
        outcome.refuse(warning(QStringLiteral(
            "ERROR: Date format has not been checked\n\n"
            "Select ONE date format and try again\n\n"
            "Tip:\n"
            "Click the Browse QIF button and view the dates in the transactions to be imported")));
        return std::nullopt;
    }
    return modeForTicked(request.ddmmyy, request.mmddyy, request.yymmdd);
}

// The banks row of the account chosen in bks.
std::optional<Bank> chosenAccount(ImportRun& run, const std::optional<BksRow>& row, StepOutcome& outcome) {
    if (!row || isPlaceholder(*row)) {
        outcome.refuse(warning(QStringLiteral("Select a Bank Account for the transactions in the QIF file")));
        return std::nullopt;
    }
    // A row whose banks record has gone since the list was filled is as good as not imported.
    std::optional<Bank> account;
    if (isExistingAccount(*row)) account = bankByRecno(run.database(), row->banksRecno);
    if (!account)
        outcome.refuse(
            warning(QStringLiteral("This account has not been imported to Tallivar yet\n\n"
                                   "Click the Account Import button, then try again")));
    return account;
}

// Append mode was confirmed for the account whose pre-check offered the bypass. Repeat and
// GoNext move the list without leaving append mode, so any other account is checked as usual.
bool appendingTo(const ImportRun& run, const StagingRequest& request, const Bank& account) {
    return request.appending && run.run().bankno == account.bankno;
}

bool targetIsReady(ImportRun& run, const StagingRequest& request, const Bank& account,
                   TransactionsStaged& outcome) {
    if (!appendingTo(run, request, account)) {
        const AccountCheck verdict = pretrans(run, account);
        outcome.offerBypass = verdict == AccountCheck::HoldsTransactions;
        if (verdict != AccountCheck::Ready) outcome.result = StepResult::Refused;
        return verdict == AccountCheck::Ready;
    }
    run.run().bankno = account.bankno;
    run.run().statno = account.laststatno;
    return true;
}

void checkStaged(const StagingWorkspace& ws, TransactionsStaged& outcome) {
    if (!ws.wkerrlog.isEmpty()) {
        outcome.showErrors = true;
        outcome.fail(
            warning(QStringLiteral("Errors were detected.\nClick Show Errors button for details\n\n"
                                   "No Transactions can be imported")));
        return;
    }
    if (ws.staged.empty()) {
        outcome.fail(warning(QStringLiteral(
            "No Transactions were found in the selected file\nNo Transactions can be imported")));
        return;
    }
    outcome.transactions = ws.staged.transactionCount();
    outcome.elements = ws.staged.elementCount();
    outcome.tags = ws.staged.tagCount();
}

void stageSections(ImportRun& run, const StagingRequest& request, DateMode dateMode,
                   TransactionsStaged& outcome) {
    StagingWorkspace& ws = run.workspace();
    const int errorsBefore = ws.wkerrlog.size();
    const int messagesBefore = ws.msglog.size();
    ws.staged.clear();
    const bool read = readTransactionSections(
        run, TransactionTarget{run.run().bankno, run.run().statno, dateMode, request.source});
    outcome.errorRowsLogged = ws.wkerrlog.size() - errorsBefore;
    outcome.messageRowsLogged = ws.msglog.size() - messagesBefore;
    outcome.fatalErr = !read;
    if (!read) {
        outcome.result = StepResult::Failed;
        outcome.showErrors = true;
        return;
    }
    checkStaged(ws, outcome);
}

}  // namespace

TransactionsStaged stageTransactions(ImportRun& run, const StagingRequest& request) {
    TransactionsStaged outcome;
    MessageCapture capture(run, outcome.messages);
    if (!holdsOneAccount(run, outcome) || !earlierStepsImported(request, outcome)) return outcome;
    const std::optional<DateMode> dateMode = chosenDateMode(request, outcome);
    if (!dateMode || !linesHoldAQifFile(run, outcome)) return outcome;
    const std::optional<Bank> account = chosenAccount(run, request.account, outcome);
    if (!account || !targetIsReady(run, request, *account, outcome)) return outcome;
    stageSections(run, request, *dateMode, outcome);
    return outcome;
}
