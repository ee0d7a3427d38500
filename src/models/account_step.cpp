// Step 4 of the main screen: "Accounts" finds the file's bank accounts and stages the new
// ones, its "Import" writes them to banks with an opening statement, and the target-account
// list BKSx offers the account that is to receive the transactions.

#include <optional>

#include "core/dialogs.h"
#include "core/host.h"
#include "import/intake/dates.h"
#include "import/reference/account_import.h"
#include "import/reference/account_list.h"
#include "import/reference/account_scan.h"
#include "models/import_wizard.h"
#include "models/steps.h"

namespace {

void inform(ImportWizard& w, const QString& text, Icon icon) {
    w.dialogs().message({QStringLiteral("Information"), text, icon});
}

// The refusals of the Accounts button; true when the scan may run.
bool mayScanAccounts(ImportWizard& w) {
    if (w.state().isVisible("cmdImportBK")) {
        inform(w, QStringLiteral("Click the Import button to add your new Accounts to Tallivar"),
               Icon::Information);
        return false;
    }
    if (w.props().BksImported) {
        inform(w, QStringLiteral("Accounts have already been imported from this file"), Icon::Information);
        return false;
    }
    return w.linesHoldAQifFile();
}

// A name too long for banks was logged: the person can read the row in the error log.
bool stoppedByFatalError(ImportWizard& w) {
    if (!w.props().fatalErr) return false;
    w.state().setVisible("cmdShowErrs", true);
    return true;
}

int stagedButNotImported(const StagingWorkspace& ws) {
    int count = 0;
    for (const QifBank& b : ws.qifBANKS)
        if (b.bankrecno == 0) ++count;
    return count;
}

void announceNewAccounts(ImportWizard& w) {
    const int count = stagedButNotImported(w.workspace());
    if (count > 0) {
        w.dialogs().message({QStringLiteral("Info"),
                             QString::number(count).rightJustified(10) +
                                 QStringLiteral(" new Accounts found in this file and are ready for import"),
                             Icon::Question});
        w.state().setVisible("cmdImportBK", true);
    } else if (!w.state().isVisible("cmdImportBK")) {
        w.state().setVisible("lblformheadA", true);
    }
}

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
    if (finding.conflict) w.dialogs().message(dateConflictMessage(w.host().supportSite));
    s.setVisible("datemsg", true);
}

// Dates as the file writes them decide how step 5 reads them; an MS Money file had its dates
// repaired by the category step already.
void detectDateFormat(ImportWizard& w) {
    QifLines& lines = *w.qifdata();
    if (w.source() != QifSource::MsMoney) fixmsy2kdates(lines);
    showDateFinding(w, getdateformat(lines));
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
    const std::vector<BksRow>& bks = w.run().bks;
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

// Every staged account in name order, row 1 selected and its pick applied (pu419S01A kept).
void fillbksall(ImportWizard& w) {
    disableTransactions(w);
    w.setAccountList(allAccountRows(w.session()));
    applyAccountPick(w, 1);
}

// Only the account whose block follows the "!CLEAR:AUTOSWITCH" line.
void fillbksqif(ImportWizard& w) {
    disableTransactions(w);
    w.setAccountList({placeholderRow(QStringLiteral("No Bank Accounts found in QIF file"))});
    const std::optional<BksRow> row = fileAccountRow(w.session());
    if (!row) return;
    w.setAccountList({*row});
    const bool existing = isExistingAccount(*row);
    w.state().setEnabled("cmdTrans", existing);
    w.state().setVisible("lblformhead8", !existing);
}

// Fills the list as both step 4 buttons do: the file's own account when it has an account list,
// else (or when that account is not found) every account.
void fillAccountList(ImportWizard& w) {
    const HeaderCensus& census = w.props().census;
    if (census.CLRAutoSwitchRec > 0 && census.hasoptAutoSw) {
        fillbksqif(w);
        if (w.props().fatalErr) return;
        const std::vector<BksRow>& bks = w.run().bks;
        if (!(bks.size() == 1 && isPlaceholder(bks.front()))) return;
    }
    fillbksall(w);
}

// Selects the account an opening-balance record at the top of the file names, without applying
// the pick.
void setbksx(ImportWizard& w) {
    if (const std::optional<int> row = openingBalanceAccountRow(w.session()))
        w.state().setValue("BKSx", *row);
}

}  // namespace

void runAccountsStep(ImportWizard& w) {
    if (!mayScanAccounts(w)) return;
    if (!stageFileAccounts(w.session(), w.source())) {
        stoppedByFatalError(w);
        return;
    }
    announceNewAccounts(w);
    showAccountPicker(w);
    fillAccountList(w);
    if (stoppedByFatalError(w)) return;
    detectDateFormat(w);
    setbksx(w);
    stoppedByFatalError(w);
}

void importAccounts(ImportWizard& w) {
    const int count = writeNewAccounts(w.session());
    if (count > 0) {
        inform(w,
               QString::number(count) +
                   QStringLiteral(" new Bank Account Profiles have been added to your Tallivar database"),
               Icon::Question);
        w.props().BksImported = true;
    } else {
        inform(w, QStringLiteral("NO New Bank Accounts were added to your Tallivar database"),
               Icon::Question);
    }
    w.state().setVisible("cmdImportBK", false);
    showAccountPicker(w);
    w.props().fatalErr = false;
    fillAccountList(w);
    if (stoppedByFatalError(w)) return;
    setbksx(w);
    stoppedByFatalError(w);
}

void accountPicked(ImportWizard& w, int row) {
    w.state().setValue("BKSx", row);
    if (applyAccountPick(w, row)) w.host().pu419S01A = row;
}
