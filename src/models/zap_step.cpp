// "ZAP" of the main screen: clears all data of the data folder after a warning and the
// confirmation on BS419S06, keeping a safety copy of the database as it was.

#include "core/host.h"
#include "core/navigator.h"
#include "import/steps/zap_all.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "models/zap_confirmation.h"
#include "services/window_shade.h"

namespace {

bool confirmedOnScreen(ImportWizard& w, const Message& warning) {
    w.dialogs().message(warning);
    ZapConfirmation confirmation(w.session(), w.screenServices());  // goZap starts false
    w.offdoing = confirmation.name();
    lbImageClick(w, w.host(), true);
    w.navigator().open(confirmation);
    return confirmation.goZap();
}

// The screen starts again from step 1.
void backToStepOne(ImportWizard& w) {
    w.setviz(false);
    w.props() = MainScreenProperties();
    w.state().setVisible("cmdBypass", false);
    w.resetAccountList();
    w.state().setVisible("cmdMsgLog", false);
    w.setviz2(false);
    w.state().setText("fname", QStringLiteral("None"));
}

}  // namespace

ZapResult zapAllData(ImportWizard& w) {
    const ZapOutcome outcome =
        zapAll(w.session(), [&](const Message& warning) { return confirmedOnScreen(w, warning); });
    if (outcome.done()) backToStepOne(w);
    showMessages(w.dialogs(), outcome);
    return outcome.zap;
}
