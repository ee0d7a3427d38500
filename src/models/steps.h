#pragma once

// The handlers of steps 2 to 5 of the main screen, each in the file of its step, and of its
// two maintenance buttons. The main screen model calls them from its buttons; one step starts
// the next by itself where a file lacks a list (no category list: the class scan; no class
// list: the account scan).

#include "import/maintenance/zap.h"

class ImportWizard;

// Step 2: "Categories" (cmdCAT), its "Import" (cmdImportCA) and "Show Categories" (cmdShowCats).
void runCategoriesStep(ImportWizard& w);
void importCategories(ImportWizard& w);
void showCategories(ImportWizard& w);

// Step 3: "Classes" (cmdCLS), its "Import" (cmdImportCLS) and "Show Classes" (cmdShowCLS).
void runClassesStep(ImportWizard& w);
void importClasses(ImportWizard& w);
void showClasses(ImportWizard& w);

// Step 4: "Accounts" (cmdAccount), its "Import" (cmdImportBK), and the person picking a row of
// the target-account list BKSx (its InteractiveChange; row counts from 1).
void runAccountsStep(ImportWizard& w);
void importAccounts(ImportWizard& w);
void accountPicked(ImportWizard& w, int row);

// Step 5: "Transactions" (cmdTrans; also run by cmdBypass once appending is confirmed): the
// pre-checks, the parse of every transaction section and the hand-over to the review screen.
void runTransactionsStep(ImportWizard& w);

// "ZAP" (cmdZAP): the administrator check, the warning and the confirmation on BS419S06, then
// the emptying of the database with its safety copy; afterwards the screen is back at step 1.
// Returns what was emptied (nothing when refused or cancelled).
ZapResult zapAllData(ImportWizard& w);

// "Bypass Warnings" (cmdBypass): the administrator check and the confirmation on BS419S07, then
// step 5 in append mode for the account whose pre-check offered the bypass.
void bypassWarnings(ImportWizard& w);
