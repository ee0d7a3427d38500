// "Bypass Warnings" of the main screen: after the confirmation on BS419S07 the transactions of
// the file are appended to the account that already holds some.

#include "core/host.h"
#include "core/navigator.h"
#include "import/steps/append_check.h"
#include "models/bypass_confirmation.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "services/window_shade.h"

namespace {

// The help message the confirmation screen shows.
const QString BypassMessage = QStringLiteral("BS419S0702");

bool confirmedOnScreen(ImportWizard& w) {
    BypassConfirmation confirmation(w.session(), w.screenServices(),
                                    BypassMessage);  // goAddMore starts false
    w.offdoing = confirmation.name();
    lbImageClick(w, w.host(), true);
    confirmation.open();
    w.navigator().open(confirmation);
    return confirmation.goAddMore();
}

}  // namespace

void bypassWarnings(ImportWizard& w) {
    const StepOutcome outcome = checkAppend(w.session(), [&] { return confirmedOnScreen(w); });
    showMessages(w.dialogs(), outcome);
    if (!outcome.done()) return;
    w.props().AddMoreData = true;
    runTransactionsStep(w);
}
