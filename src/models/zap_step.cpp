// "ZAP" of the main screen: clears all data of the data folder after a warning and the
// confirmation on BS419S06, keeping a safety copy of the database as it was.

#include "core/dialogs.h"
#include "core/host.h"
#include "core/navigator.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "models/zap_confirmation.h"
#include "services/window_shade.h"

namespace {

void inform(ImportWizard& w, const QString& text, Icon icon) {
    w.dialogs().message({QStringLiteral("Information"), text, icon});
}

bool confirmedOnScreen(ImportWizard& w) {
    w.dialogs().message({QStringLiteral("Confirmation Required"),
                         QStringLiteral("WARNING:\n\nThis will delete ALL details from your database\n\n"
                                        "You must confirm your action in the next screen"),
                         Icon::Question});
    ZapConfirmation confirmation(w.session());  // goZap starts false
    w.offdoing = confirmation.name();
    lbImageClick(w, w.host(), true);
    w.navigator().open(confirmation);
    return confirmation.goZap();
}

// The screen starts again from step 1 over staging built from the empty tables.
void backToStepOne(ImportWizard& w, const QString& safetyCopy) {
    w.setviz(false);
    w.props() = SharedProperties();
    w.state().setVisible("cmdBypass", false);
    w.resetAccountList();
    w.mktempfils();
    w.host().pu419S01A = 1;
    w.setviz2(false);
    inform(w,
           QStringLiteral("Files have been zapped\nThe data as it was before is kept in %1").arg(safetyCopy),
           Icon::Information);
    w.state().setText("fname", QString());
    w.run().fname = RunValues::initchar;
}

}  // namespace

ZapResult zapAllData(ImportWizard& w) {
    if (w.host().dbUsercd != 1) {
        w.dialogs().message(
            {QStringLiteral("Warning"),
             QStringLiteral("Access denied\n\nLog in as System Administrator to use this program"),
             Icon::Question});
        return {};
    }
    if (!confirmedOnScreen(w)) {
        inform(w, QStringLiteral("ZAP has been cancelled"), Icon::Question);
        return {};
    }
    ZapResult result = zapDatabase(w.session());
    if (!result.zapped) {
        w.dialogs().message({QStringLiteral("Warning"), result.refusal, Icon::Question});
        return result;
    }
    backToStepOne(w, result.safetyCopy);
    return result;
}
