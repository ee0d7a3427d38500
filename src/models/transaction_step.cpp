// Step 5 of the main screen: "Transactions" checks the file, the earlier steps, the date layout
// and the target account, stages every transaction section of the file and hands the staged
// transactions to the review screen.

#include <algorithm>
#include <optional>

#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "data/account_contents.h"
#include "data/rows.h"
#include "import/intake/dates.h"
#include "import/reference/account_list.h"
#include "import/transactions/pretrans.h"
#include "import/transactions/transaction_parser.h"
#include "import/transactions/transaction_sections.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/steps.h"
#include "services/window_shade.h"

namespace {

void warn(ImportWizard& w, const QString& text) {
    w.dialogs().message({QStringLiteral("Warning"), text, Icon::Question});
}

bool holdsOneAccount(ImportWizard& w) {
    const int sections = w.props().census.transactionSections();
    if (sections > 1) {
        warn(w, QStringLiteral(
                    "Cannot process transactions\n\n"
                    "The transactions in this QIF file belong to more than one account\n\n"
                    "All transactions muct belong to one single account type for this program to work\n"
                    "Do another QIF extraction, or edit this QIF file and try again"));
        return false;
    }
    if (sections == 0) {
        warn(w, QStringLiteral("There are no recognised transaction types in this QIF file\n"
                               "Do another QIF extraction and try again"));
        return false;
    }
    return true;
}

bool earlierStepsImported(ImportWizard& w) {
    const ScreenState& s = w.state();
    if (s.isVisible("cmdImportCLS") || s.isVisible("cmdImportBK") || s.isVisible("cmdImportCA")) {
        warn(w, QStringLiteral("Click Import button(s) in step 2, 3 and 4 before beginning Transactions"));
        return false;
    }
    return true;
}

std::optional<DateMode> chosenDateMode(ImportWizard& w) {
    const ScreenState& s = w.state();
    const bool uk = s.value("chkddmmyy") != 0;
    const bool us = s.value("chkmmddyy") != 0;
    const bool sa = s.value("chkyymmdd") != 0;
    const int ticked = int(uk) + int(us) + int(sa);
    if (ticked > 1) {
        warn(w, QStringLiteral("ERROR: Two or more date format checkboxes are checked\n\n"
                               "Select ONE date format and try again"));
        return std::nullopt;
    }
    if (ticked == 0) {
        warn(w, QStringLiteral(
                    "ERROR: Date format has not been checked\n\n"
                    "Select ONE date format and try again\n\n"
                    "Tip:\n"
                    "Click the Browse QIF button and view the dates in the transactions to be imported"));
        return std::nullopt;
    }
    return modeForTicked(uk, us, sa);
}

// The banks row of the account chosen in BKSx.
std::optional<Bank> chosenAccount(ImportWizard& w) {
    const int row = w.selectedBksRow();
    const std::vector<BksRow>& bks = w.run().bks;
    if (row < 1 || row > static_cast<int>(bks.size()) || isPlaceholder(bks[row - 1])) {
        warn(w, QStringLiteral("Select a Bank Account for the transactions in the QIF file"));
        return std::nullopt;
    }
    // A row whose banks record has gone since the list was filled is as good as not imported.
    std::optional<Bank> account;
    if (isExistingAccount(bks[row - 1])) account = bankByRecno(w.database(), bks[row - 1].banksRecno);
    if (!account)
        warn(w, QStringLiteral("This account has not been imported to Tallivar yet\n\n"
                               "Click the Account Import button, then try again"));
    return account;
}

// Append mode was confirmed for the account whose pre-check offered the bypass. Repeat and
// GoNext move the list without leaving append mode, so any other account is checked as usual.
bool appendingTo(ImportWizard& w, const Bank& account) {
    return w.props().AddMoreData && w.run().bankno == account.bankno;
}

bool targetIsReady(ImportWizard& w, const Bank& account) {
    if (!appendingTo(w, account)) {
        const AccountCheck verdict = pretrans(w.session(), account);
        if (verdict == AccountCheck::HoldsTransactions) w.state().setVisible("cmdBypass", true);
        return verdict == AccountCheck::Ready;
    }
    w.run().bankno = account.bankno;
    w.run().statno = account.laststatno;
    return true;
}

bool anythingStaged(ImportWizard& w) {
    if (!w.workspace().wkerrlog.isEmpty()) {
        warn(w, QStringLiteral("Errors were detected.\nClick Show Errors button for details\n\n"
                               "No Transactions can be imported"));
        w.state().setVisible("cmdShowErrs", true);
        return false;
    }
    if (w.workspace().staged.empty()) {
        warn(w, QStringLiteral(
                    "No Transactions were found in the selected file\nNo Transactions can be imported"));
        return false;
    }
    return true;
}

// Opens the review screen over the main screen; activated() acts on its outcome when the main
// screen gets the focus back.
void handOver(ImportWizard& w) {
    w.run().alldone = false;
    w.offdoing = QStringLiteral("BS419S02");
    lbImageClick(w, w.host(), true);
    ReviewScreen screen(w.session(), w.navigator(), w.props().AddMoreData);
    screen.open();
    // Opening in append mode logs the transactions already in the account.
    if (!w.workspace().msglog.isEmpty()) w.state().setVisible("cmdMsgLog", true);
    w.navigator().open(screen);
}

}  // namespace

void runTransactionsStep(ImportWizard& w) {
    if (!holdsOneAccount(w) || !earlierStepsImported(w)) return;
    const std::optional<DateMode> dateMode = chosenDateMode(w);
    if (!dateMode || !w.linesHoldAQifFile()) return;
    const std::optional<Bank> account = chosenAccount(w);
    if (!account || !targetIsReady(w, *account)) return;

    w.workspace().staged.clear();
    const bool read = readTransactionSections(
        w.session(), TransactionTarget{w.run().bankno, w.run().statno, *dateMode, w.source()});
    if (!w.workspace().msglog.isEmpty()) w.state().setVisible("cmdMsgLog", true);
    if (!read) {
        w.state().setVisible("cmdShowErrs", true);
        return;
    }
    if (anythingStaged(w)) handOver(w);
}
