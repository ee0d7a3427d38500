#pragma once

#include <optional>

#include "import/intake/dates.h"
#include "import/steps/category_steps.h"

// Where the account step stands when "Accounts" is clicked (or the class step ran it).
struct AccountRequest {
    bool importOffered = false;    // staged accounts wait for the Import
    bool alreadyImported = false;  // the Import was done for this file
    QifSource source = QifSource::None;
};

// Which rows the target-account list bks is to hold.
enum class AccountListing {
    None,         // the list was not filled again
    FileAccount,  // the file's own account (after its account list), or a placeholder when missing
    AllAccounts,  // every staged account in name order, or a placeholder when none
};

// The target-account list as a step leaves it.
struct AccountsListed {
    AccountListing listing = AccountListing::None;
    std::vector<BksRow> rows;  // the list's rows when listed again
    // The row (from 1) an opening-balance record at the top of the file names.
    std::optional<int> openingBalanceRow;
    bool showErrors = false;  // a name too long for banks was logged: the list is not complete
};

struct AccountsScanned : StepOutcome, AccountsListed {
    int newAccounts = 0;               // staged and not in banks yet: the Import is offered
    bool listed = false;               // the scan finished: the account picker may be shown
    std::optional<DateFinding> dates;  // how the file writes its dates
};

// "Accounts": stages the accounts of the file, fills the target-account list and finds how
// the file writes its dates. Runs once per file and not again while staged accounts wait for
// the Import.
AccountsScanned scanAccounts(ImportRun& run, const AccountRequest& request);

struct AccountsImported : ReferenceImported, AccountsListed {};

// The Import of the account step: writes the staged accounts to banks, each with its opening
// statement, and fills the target-account list again.
AccountsImported importStagedAccounts(ImportRun& run);
