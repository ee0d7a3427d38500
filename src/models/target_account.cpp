#include "models/target_account.h"

#include "data/bookkeeping.h"
#include "import/import_run.h"

QString targetAccountDescription(ImportRun& session) {
    const std::optional<Bank> account = session.bookkeeping().bankByNo(session.run().bankno);
    return account ? account->bank_desc : QString();
}
