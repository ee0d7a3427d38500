// Step 5 of the main screen: "Transactions" hands what the person set to the staging step,
// shows its outcome and hands the staged transactions to the review screen.

#include "core/host.h"
#include "core/navigator.h"
#include "import/steps/stage_transactions.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/steps.h"
#include "services/window_shade.h"

namespace {

StagingRequest request(ImportWizard& w) {
    const ScreenState& s = w.state();
    StagingRequest r;
    r.importsPending =
        s.isVisible("cmdImportCLS") || s.isVisible("cmdImportBK") || s.isVisible("cmdImportCA");
    r.ddmmyy = s.value("chkddmmyy") != 0;
    r.mmddyy = s.value("chkmmddyy") != 0;
    r.yymmdd = s.value("chkyymmdd") != 0;
    r.account = w.selectedAccount();
    r.appending = w.props().AddMoreData;
    r.source = w.source();
    return r;
}

void showOutcome(ImportWizard& w, const TransactionsStaged& staged) {
    // An account that holds transactions leaves append mode off until Bypass Warnings.
    if (staged.offerBypass) {
        w.props().AddMoreData = false;
        w.state().setVisible("cmdBypass", true);
    }
    if (!w.workspace().msglog.isEmpty() && staged.result != StepResult::Refused)
        w.state().setVisible("cmdMsgLog", true);
    if (staged.showErrors) w.state().setVisible("cmdShowErrs", true);
    showMessages(w.dialogs(), staged);
}

// Opens the review screen over the main screen; activated() acts on its outcome when the main
// screen gets the focus back.
void handOver(ImportWizard& w) {
    w.run().alldone = false;
    w.offdoing = QStringLiteral("BS419S02");
    lbImageClick(w, w.host(), true);
    ReviewScreen screen(w.session(), w.screenServices(), w.navigator(), w.props().AddMoreData);
    screen.open();
    // Opening in append mode logs the transactions already in the account.
    if (!w.workspace().msglog.isEmpty()) w.state().setVisible("cmdMsgLog", true);
    w.navigator().open(screen);
}

}  // namespace

void runTransactionsStep(ImportWizard& w) {
    const TransactionsStaged staged = stageTransactions(w.session(), request(w));
    showOutcome(w, staged);
    if (staged.done()) handOver(w);
}
