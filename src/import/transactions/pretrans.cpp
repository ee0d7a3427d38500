#include "import/transactions/pretrans.h"

#include <algorithm>

#include "data/account_contents.h"
#include "data/bookkeeping.h"
#include "data/rows.h"
#include "core/dialogs.h"
#include "import/models/import_wizard.h"

namespace {

bool refuse(ImportWizard& w, const QString& text) {
    w.dialogs().message({QStringLiteral("Warning"), text, Icon::Question});
    return false;
}

// The account holds its opening statement alone: no other statement, transaction or element.
bool holdsOnlyItsOpeningStatement(ImportWizard& w, const Bank& account) {
    const std::vector<int> statements = statementNumbers(w.database(), account.bankno);
    if (std::find(statements.begin(), statements.end(), account.laststatno) == statements.end())
        return refuse(w, QStringLiteral("Opening statement not found in BANKSTAT. Processing aborted"));
    if (accountHasTransactions(w.database(), account.bankno)) {
        w.state().setVisible("cmdBypass", true);
        w.props().AddMoreData = false;
        return refuse(w, QStringLiteral("Bank Account already has transactions in TRANS file\n\n\n"
                                        "Have you selected the correct account?\n"
                                        "If you wish to add more transactions to this account by importing this "
                                        "QIF file then:\n"
                                        "click the Bypass Warnings button for options"));
    }
    if (w.bookkeeping().accountHasElements(account.bankno))
        return refuse(w, QStringLiteral("Bank Account already has transactions in EXPELTS file. Processing aborted"));
    if (statements.size() > 1)
        return refuse(w, QStringLiteral("Bank Account has more than one statement. Processing aborted"));
    return true;
}

}  // namespace

bool pretrans(ImportWizard& w, const Bank& account) {
    w.props().goon = false;
    w.run().bankno = account.bankno;
    if (account.laststatno == 0) {
        refuse(w, QStringLiteral("Bank Account is not set up properly. Processing aborted"));
        return false;
    }
    w.run().statno = account.laststatno;
    w.props().goon = holdsOnlyItsOpeningStatement(w, account);
    return w.props().goon;
}
