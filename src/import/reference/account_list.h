#pragma once

#include <QString>
#include <optional>
#include <vector>

class ImportRun;
class StagingWorkspace;
struct BksRow;

// The rows of the target-account list bks, from which the transaction step
// takes the account that receives the file's transactions.

inline constexpr const char* NewAccountMark = "***NEW";
// Column 4 of a row: whether the account is already in banks (empty in a placeholder row).
inline constexpr const char* ExistingYes = "true";
inline constexpr const char* ExistingNo = "false";

// Row numbers of qifBANKS (from 1) in the order of the upper-cased name, as its bank_desc tag.
std::vector<int> stagedAccountsByName(const StagingWorkspace& ws);

// A row naming no account ("Pending Analysis", "No Bank Accounts found in ...").
BksRow placeholderRow(const QString& text);
bool isPlaceholder(const BksRow& row);
// A row naming an account that banks holds.
bool isExistingAccount(const BksRow& row);

// fillbksall: every staged account in name order; a placeholder row when there is none.
std::vector<BksRow> allAccountRows(ImportRun& s);
// What a look-up of an account the file names found: nothing when there is no such account;
// `fatal` when the name is longer than fieldsize2 (its message shown, BANKNOT40 logged), which
// stops the step.
template <typename Found>
struct AccountLookup {
    std::optional<Found> found;
    bool fatal = false;
};

// fillbksqif: only the account whose block follows the "!CLEAR:AUTOSWITCH" line, or nothing
// when there is no such account.
AccountLookup<BksRow> fileAccountRow(ImportRun& s);
// setbksx: the row of `bks` (from 1) naming the account that an opening-balance record at the
// top of the file names.
AccountLookup<int> openingBalanceAccountRow(ImportRun& s, const std::vector<BksRow>& bks);
