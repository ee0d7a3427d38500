#include "import/reference/account_import.h"

#include <vector>

#include "data/account_defaults.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/import_session.h"
#include "import/reference/account_list.h"

namespace {

Bank newBankRow(const QifBank& staged, bool mainbank) {
    Bank b = newAccountDefaults(staged.bankno);
    b.bank_desc = staged.bank_desc.trimmed();
    b.acctype = staged.acctype.left(10);
    b.descript = staged.descript.left(40);
    b.credlimit = staged.credlimit;
    b.statbaldt = staged.statbaldt;
    b.statbal = staged.statbal;
    b.opbal = staged.opbal;
    b.mainbank = mainbank;
    return b;
}

struct WrittenAccount {
    int stagedRow;
    qint64 recno;
};

std::vector<WrittenAccount> writeRows(ImportSession& s) {
    StagingWorkspace& ws = s.workspace();
    std::vector<WrittenAccount> written;
    Transaction tx(s.database());
    bool firstIntoEmptyTable = s.database().rawCount(QStringLiteral("banks")) == 0;
    for (int staged : stagedAccountsByName(ws)) {
        const QifBank& bank = ws.bankRow(staged);
        if (bank.existing) continue;
        const qint64 recno = s.bookkeeping().add(newBankRow(bank, firstIntoEmptyTable));
        firstIntoEmptyTable = false;
        s.bookkeeping().add(openingStatement(bank.bankno));
        written.push_back({staged, recno});
    }
    tx.commit();
    return written;
}

}  // namespace

int writeNewAccounts(ImportSession& s) {
    const std::vector<WrittenAccount> written = writeRows(s);
    for (const WrittenAccount& a : written) {
        QifBank& bank = s.workspace().bankRow(a.stagedRow);
        bank.existing = true;
        bank.bankrecno = a.recno;
    }
    return static_cast<int>(written.size());
}
