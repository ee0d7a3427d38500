#include "import/reference/account_import.h"

#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/import_run.h"
#include "import/reference/account_list.h"
#include "import/reference/new_account.h"

namespace {

struct WrittenAccount {
    int stagedRow;
    qint64 recno;
};

std::vector<WrittenAccount> writeRows(ImportRun& s) {
    StagingWorkspace& ws = s.workspace();
    std::vector<WrittenAccount> written;
    Transaction tx(s.database());
    bool firstIntoEmptyTable = s.database().rawCount(QStringLiteral("banks")) == 0;
    for (int staged : stagedAccountsByName(ws)) {
        const QifBank& bank = ws.bankRow(staged);
        if (bank.existing) continue;
        const qint64 recno = writeNewAccount(s.bookkeeping(), bank, firstIntoEmptyTable);
        firstIntoEmptyTable = false;
        written.push_back({staged, recno});
    }
    tx.commit();
    return written;
}

}  // namespace

int writeNewAccounts(ImportRun& s) {
    const std::vector<WrittenAccount> written = writeRows(s);
    for (const WrittenAccount& a : written) {
        QifBank& bank = s.workspace().bankRow(a.stagedRow);
        bank.existing = true;
        bank.bankrecno = a.recno;
    }
    return static_cast<int>(written.size());
}
