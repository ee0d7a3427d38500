#include "import/transactions/pretrans.h"

#include <algorithm>

#include "core/dialogs.h"
#include "data/account_contents.h"
#include "data/bookkeeping.h"
#include "data/rows.h"
#include "import/import_run.h"

namespace {

AccountCheck refuse(ImportRun& session, const QString& text, AccountCheck verdict = AccountCheck::Refused) {
    session.dialogs().message({QStringLiteral("Warning"), text, Icon::Question});
    return verdict;
}

// The account holds its opening statement alone: no other statement, transaction or element.
AccountCheck holdsOnlyItsOpeningStatement(ImportRun& session, const Bank& account) {
    const std::vector<int> statements = statementNumbers(session.database(), account.bankno);
    if (std::find(statements.begin(), statements.end(), account.laststatno) == statements.end())
        return refuse(session, QStringLiteral("Opening statement not found in BANKSTAT. Processing aborted"));
    if (accountHasTransactions(session.database(), account.bankno)) {
        return refuse(session,
                      QStringLiteral("Bank Account already has transactions in TRANS file\n\n\n"
                                     "Have you selected the correct account?\n"
                                     "If you wish to add more transactions to this account by importing this "
                                     "QIF file then:\n"
                                     "click the Bypass Warnings button for options"),
                      AccountCheck::HoldsTransactions);
    }
    if (session.bookkeeping().accountHasElements(account.bankno))
        return refuse(
            session,
            QStringLiteral("Bank Account already has transactions in EXPELTS file. Processing aborted"));
    if (statements.size() > 1)
        return refuse(session,
                      QStringLiteral("Bank Account has more than one statement. Processing aborted"));
    return AccountCheck::Ready;
}

}  // namespace

AccountCheck pretrans(ImportRun& s, const Bank& account) {
    s.run().bankno = account.bankno;
    if (account.laststatno == 0)
        return refuse(s, QStringLiteral("Bank Account is not set up properly. Processing aborted"));
    s.run().statno = account.laststatno;
    return holdsOnlyItsOpeningStatement(s, account);
}
