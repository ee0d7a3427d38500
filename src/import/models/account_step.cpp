// Step 4 of the main screen: "Accounts" finds the file's bank accounts and stages the new
// ones, its "Import" writes them to banks with an opening statement, and the target-account
// list BKSx offers the account that is to receive the transactions.

#include <optional>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "core/host.h"
#include "import/reference/account_list.h"
#include "import/reference/account_scan.h"
#include "import/reference/new_account.h"
#include "import/intake/dates.h"
#include "core/dialogs.h"
#include "import/models/import_wizard.h"
#include "import/models/steps.h"

namespace {

void inform(ImportWizard& w, const QString& text, Icon icon) {
    w.dialogs().message({QStringLiteral("Information"), text, icon});
}

// The refusals of the Accounts button; true when the scan may run.
bool mayScanAccounts(ImportWizard& w) {
    if (w.state().isVisible("cmdImportBK")) {
        inform(w, QStringLiteral("Click the Import button to add your new Accounts to Tallivar"), Icon::Information);
        return false;
    }
    if (w.props().BksImported) {
        inform(w, QStringLiteral("Accounts have already been imported from this file"), Icon::Information);
        return false;
    }
    return w.linesHoldAQifFile();
}

// The account type MS Money gives the account its first transaction names.
std::optional<QString> msMoneyAccountType(const QString& header) {
    static const std::pair<const char*, const char*> types[] = {
        {"!TYPE:BANK", "BANK"},       {"!TYPE:CCARD", "CCARD"}, {"!TYPE:CASH", "CASH"},
        {"!TYPE:OTH A", "CASH"},      {"!TYPE:OTH L", "CASH"},  {"!TYPE:INVOICE", "INVOICE"}};
    for (const auto& [prefix, type] : types)
        if (header.startsWith(QLatin1String(prefix))) return QString::fromLatin1(type);
    return std::nullopt;
}

// Reads the headers from the top: the Quicken account list between "!OPTION:AUTOSWITCH" and
// "!CLEAR:AUTOSWITCH", or the first transaction section of an MS Money file. False when a name
// too long for banks stopped it.
bool stageFileAccounts(ImportWizard& w) {
    w.props().fatalErr = false;
    const QifLines& lines = *w.qifdata();
    const bool msMoney = w.source() == QifSource::MsMoney;
    bool inAccountList = false;
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        if (lines.firstByte(row) != '!') continue;
        const QString header = lines.text(row).trimmed().toUpper();
        if (header.startsWith(QLatin1String("!OPTION:AUTOSWITCH"))) {
            inAccountList = true;
        } else if (header.startsWith(QLatin1String("!CLEAR:AUTOSWITCH"))) {
            break;
        } else if (header.startsWith(QLatin1String("!ACCOUNT"))) {
            if (inAccountList) row = writeaccs(w, row);
        } else if (msMoney) {
            const std::optional<QString> type = msMoneyAccountType(header);
            if (!type) continue;
            writemsacc(w, row, *type);
            break;
        }
        if (w.props().fatalErr) return false;
    }
    return !w.props().fatalErr;
}

// A name too long for banks was logged: the person can read the row in the error log.
bool stoppedByFatalError(ImportWizard& w) {
    if (!w.props().fatalErr) return false;
    w.state().setVisible("cmdShowErrs", true);
    return true;
}

int stagedButNotImported(const StagingWorkspace& ws) {
    int count = 0;
    for (const QifBank& b : ws.qifBANKS)
        if (b.bankrecno == 0) ++count;
    return count;
}

void announceNewAccounts(ImportWizard& w) {
    const int count = stagedButNotImported(w.workspace());
    if (count > 0) {
        w.dialogs().message({QStringLiteral("Info"),
                             QString::number(count).rightJustified(10) +
                                 QStringLiteral(" new Accounts found in this file and are ready for import"),
                             Icon::Question});
        w.state().setVisible("cmdImportBK", true);
    } else if (!w.state().isVisible("cmdImportBK")) {
        w.state().setVisible("lblformheadA", true);
    }
}

void showAccountPicker(ImportWizard& w) {
    w.state().setVisible({"lblBKSx", "BKSx", "cmdLastBank", "cmdGoNext", "cmdTrans"}, true);
}

void showDateFinding(ImportWizard& w, const DateFinding& finding) {
    ScreenState& s = w.state();
    const std::pair<const char*, DateBox> boxes[] = {
        {"chkddmmyy", DateBox::chkddmmyy}, {"chkmmddyy", DateBox::chkmmddyy}, {"chkyymmdd", DateBox::chkyymmdd}};
    for (const auto& [name, box] : boxes) {
        s.setVisible(name, true);
        s.setValue(name, finding.ticked == box ? 1 : 0);
        s.setEnabled(name, finding.boxesEnabled);
    }
    s.setText("datemsg", finding.datemsg);
    if (finding.conflict) w.dialogs().message(dateConflictMessage(w.host().supportSite));
    s.setVisible("datemsg", true);
}

// Dates as the file writes them decide how step 5 reads them; an MS Money file had its dates
// repaired by the category step already.
void detectDateFormat(ImportWizard& w) {
    QifLines& lines = *w.qifdata();
    if (w.source() != QifSource::MsMoney) fixmsy2kdates(lines);
    showDateFinding(w, getdateformat(lines));
}

struct WrittenAccount {
    int stagedRow;
    qint64 recno;
};

// Writes every staged account not yet in banks, in name order, in one transaction: a failure
// half-way leaves banks, bankstat and the staged rows as they were.
std::vector<WrittenAccount> writeNewAccounts(ImportWizard& w) {
    StagingWorkspace& ws = w.workspace();
    std::vector<WrittenAccount> written;
    Transaction tx(w.database());
    bool firstIntoEmptyTable = w.database().rawCount(QStringLiteral("banks")) == 0;
    for (int staged : stagedAccountsByName(ws)) {
        const QifBank& bank = ws.bankRow(staged);
        if (bank.existing) continue;
        const qint64 recno = writeNewAccount(w.bookkeeping(), bank, firstIntoEmptyTable);
        firstIntoEmptyTable = false;
        written.push_back({staged, recno});
    }
    tx.commit();
    for (const WrittenAccount& a : written) {
        QifBank& bank = ws.bankRow(a.stagedRow);
        bank.existing = true;
        bank.bankrecno = a.recno;
    }
    return written;
}

}  // namespace

void runAccountsStep(ImportWizard& w) {
    if (!mayScanAccounts(w)) return;
    if (!stageFileAccounts(w)) {
        stoppedByFatalError(w);
        return;
    }
    announceNewAccounts(w);
    showAccountPicker(w);
    fillAccountList(w);
    if (stoppedByFatalError(w)) return;
    detectDateFormat(w);
    setbksx(w);
    stoppedByFatalError(w);
}

void importAccounts(ImportWizard& w) {
    const std::size_t count = writeNewAccounts(w).size();
    if (count > 0) {
        inform(w,
               QString::number(count) +
                   QStringLiteral(" new Bank Account Profiles have been added to your Tallivar database"),
               Icon::Question);
        w.props().BksImported = true;
    } else {
        inform(w, QStringLiteral("NO New Bank Accounts were added to your Tallivar database"), Icon::Question);
    }
    w.state().setVisible("cmdImportBK", false);
    showAccountPicker(w);
    w.props().fatalErr = false;
    fillAccountList(w);
    if (stoppedByFatalError(w)) return;
    setbksx(w);
    stoppedByFatalError(w);
}

void accountPicked(ImportWizard& w, int row) {
    w.state().setValue("BKSx", row);
    if (applyAccountPick(w, row)) w.host().pu419S01A = row;
}
