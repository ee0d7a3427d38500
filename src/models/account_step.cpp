// Step 4 of the main screen: "Accounts" finds the file's bank accounts and stages the new
// ones, its "Import" writes them to banks with an opening statement, and the target-account
// list BKSx offers the account that is to receive the transactions.

#include <optional>

#include "core/host.h"
#include "import/reference/account_list.h"
#include "import/steps/account_steps.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

void showAccountPicker(ImportWizard& w) {
    w.state().setVisible({"lblBKSx", "BKSx", "cmdLastBank", "cmdGoNext", "cmdTrans"}, true);
}

void showDateFinding(ImportWizard& w, const DateFinding& finding) {
    ScreenState& s = w.state();
    const std::pair<const char*, DateBox> boxes[] = {{"chkddmmyy", DateBox::chkddmmyy},
                                                     {"chkmmddyy", DateBox::chkmmddyy},
                                                     {"chkyymmdd", DateBox::chkyymmdd}};
    for (const auto& [name, box] : boxes) {
        s.setVisible(name, true);
        s.setValue(name, finding.ticked == box ? 1 : 0);
        s.setEnabled(name, finding.boxesEnabled);
    }
    s.setText("datemsg", finding.datemsg);
    s.setVisible("datemsg", true);
}

void disableTransactions(ImportWizard& w) {
    w.state().setEnabled("cmdTrans", false);
    w.state().setVisible("lblformhead8", false);
}

// The pick of a row (the InteractiveChange of BKSx) without remembering it in pu419S01A.
// Returns false for a placeholder row.
bool applyAccountPick(ImportWizard& w, int row) {
    ScreenState& s = w.state();
    w.props().AddMoreData = false;
    s.setVisible("cmdBypass", false);
    const std::vector<BksRow>& bks = w.accountRows();
    if (row < 1 || row > static_cast<int>(bks.size()) || isPlaceholder(bks[row - 1])) {
        s.setEnabled("cmdTrans", true);
        s.setVisible("lblformhead8", false);
        return false;
    }
    const bool existing = isExistingAccount(bks[row - 1]);
    s.setEnabled("cmdTrans", existing);
    s.setVisible("lblformhead8", !existing);
    return true;
}

// BKSx shows the list the step left in bks: the file's own account offers Transactions only
// when banks holds it; every account applies the pick of its first row (pu419S01A kept). The
// row an opening-balance record names is selected without applying the pick.
void showAccountList(ImportWizard& w, const AccountsListed& listed) {
    if (listed.listing != AccountListing::None) {
        disableTransactions(w);
        w.setAccountList(listed.rows);
    }
    const std::vector<BksRow>& bks = w.accountRows();
    if (listed.listing == AccountListing::FileAccount && bks.size() == 1 && !isPlaceholder(bks.front())) {
        const bool existing = isExistingAccount(bks.front());
        w.state().setEnabled("cmdTrans", existing);
        w.state().setVisible("lblformhead8", !existing);
    }
    if (listed.listing == AccountListing::AllAccounts) applyAccountPick(w, 1);
    if (listed.openingBalanceRow) w.state().setValue("BKSx", *listed.openingBalanceRow);
    if (listed.showErrors) w.state().setVisible("cmdShowErrs", true);
}

}  // namespace

void runAccountsStep(ImportWizard& w) {
    const AccountsScanned scanned =
        scanAccounts(w.session(), {w.state().isVisible("cmdImportBK"), w.props().BksImported, w.source()});
    if (scanned.newAccounts > 0)
        w.state().setVisible("cmdImportBK", true);
    else if (scanned.listed && !w.state().isVisible("cmdImportBK"))
        w.state().setVisible("lblformheadA", true);
    if (scanned.listed) showAccountPicker(w);
    showAccountList(w, scanned);
    if (scanned.dates) showDateFinding(w, *scanned.dates);
    showMessages(w.dialogs(), scanned);
}

void importAccounts(ImportWizard& w) {
    const AccountsImported imported = importStagedAccounts(w.session());
    if (imported.written > 0) w.props().BksImported = true;
    w.state().setVisible("cmdImportBK", false);
    showAccountPicker(w);
    showAccountList(w, imported);
    showMessages(w.dialogs(), imported);
}

void accountPicked(ImportWizard& w, int row) {
    w.state().setValue("BKSx", row);
    if (applyAccountPick(w, row)) w.host().pu419S01A = row;
}
