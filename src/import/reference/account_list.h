#pragma once

#include <QString>
#include <vector>

class ImportWizard;
class StagingWorkspace;
struct BksRow;

// The target-account list bks, shown by BKSx, from which the transaction step takes the account
// that receives the file's transactions.

inline constexpr const char* NewAccountMark = "***NEW";
// Column 4 of a row: whether the account is already in banks (empty in a placeholder row).
inline constexpr const char* ExistingYes = "true";
inline constexpr const char* ExistingNo = "false";

// Row numbers of qifBANKS (from 1) in the order of the upper-cased name, as its bank_desc tag.
std::vector<int> stagedAccountsByName(const StagingWorkspace& ws);

// A row naming no account ("Pending Analysis", "No Bank Accounts found in ...").
bool isPlaceholder(const BksRow& row);
// A row naming an account that banks holds.
bool isExistingAccount(const BksRow& row);

// Every staged account in name order, row 1 selected and its pick applied (pu419S01A kept).
void fillbksall(ImportWizard& w);
// Only the account whose block follows the "!CLEAR:AUTOSWITCH" line. Sets fatalErr on a name
// longer than fieldsize2.
void fillbksqif(ImportWizard& w);
// Fills the list as both step 4 buttons do: the file's own account when it has an account list,
// else (or when that account is not found) every account.
void fillAccountList(ImportWizard& w);
// Selects the account an opening-balance record at the top of the file names, without applying
// the pick. Sets fatalErr on a name longer than fieldsize2.
void setbksx(ImportWizard& w);

// The pick of a row (the InteractiveChange of BKSx) without remembering it in pu419S01A.
// Returns false for a placeholder row.
bool applyAccountPick(ImportWizard& w, int row);
