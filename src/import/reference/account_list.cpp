#include "import/reference/account_list.h"

#include <algorithm>
#include <numeric>

#include "import/reference/account_scan.h"
#include "import/models/import_wizard.h"
#include "import/intake/qif_lines.h"

namespace {

constexpr int initno = RunValues::initno;

BksRow placeholder(const QString& text) { return {text, initno, initno, QString(), initno}; }

BksRow accountRow(ImportWizard& w, const QifBank& bank, int stagedRow) {
    const int width = w.props().fieldsize2;
    QString text = bank.bank_desc.trimmed().leftJustified(width, QLatin1Char(' '), true) + QLatin1Char(' ');
    if (!bank.existing) text += QLatin1String(NewAccountMark);
    return {text, stagedRow, bank.bankno, QString::fromLatin1(bank.existing ? ExistingYes : ExistingNo),
            bank.existing ? bank.bankrecno : 0};
}

void disableTransactions(ImportWizard& w) {
    w.state().setEnabled("cmdTrans", false);
    w.state().setVisible("lblformhead8", false);
}

// The first N line of the account block that follows the "!CLEAR:AUTOSWITCH" line: the account
// whose transactions come next. Empty when there is no such block or name.
QString accountAfterAccountList(const QifLines& lines, int clearRow) {
    const int next = lines.nextLive(clearRow + 1);
    if (next > lines.rowCount() || !lines.text(next).trimmed().toUpper().startsWith(QLatin1String("!ACCOUNT")))
        return {};
    for (int row = lines.nextLive(next + 1); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        const QString text = lines.text(row).trimmed();
        if (text.startsWith(QLatin1Char('^')) || lines.firstByte(row) == '!') break;
        if (text.startsWith(QLatin1Char('N'))) return text.mid(1);
    }
    return {};
}

}  // namespace

std::vector<int> stagedAccountsByName(const StagingWorkspace& ws) {
    std::vector<int> order(ws.qifBANKS.size());
    std::iota(order.begin(), order.end(), 1);
    std::vector<QString> keys;
    keys.reserve(ws.qifBANKS.size());
    for (const QifBank& b : ws.qifBANKS) keys.push_back(b.bank_desc.trimmed().toUpper());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a - 1] < keys[b - 1]; });
    return order;
}

bool isPlaceholder(const BksRow& row) { return row.qifBanksRow == initno; }

bool isExistingAccount(const BksRow& row) {
    return !isPlaceholder(row) && row.existing == QLatin1String(ExistingYes);
}

bool applyAccountPick(ImportWizard& w, int row) {
    ScreenState& s = w.state();
    w.props().AddMoreData = false;
    s.setVisible("cmdBypass", false);
    const std::vector<BksRow>& bks = w.run().bks;
    if (row < 1 || row > static_cast<int>(bks.size()) || isPlaceholder(bks[row - 1])) {
        s.setEnabled("cmdTrans", true);
        s.setVisible("lblformhead8", false);
        return false;
    }
    const bool existing = isExistingAccount(bks[row - 1]);
    s.setEnabled("cmdTrans", existing);
    s.setVisible("lblformhead8", !existing);
    return true;
}

void fillbksall(ImportWizard& w) {
    disableTransactions(w);
    std::vector<BksRow> rows;
    const StagingWorkspace& ws = w.workspace();
    for (int staged : stagedAccountsByName(ws)) rows.push_back(accountRow(w, ws.qifBANKS[staged - 1], staged));
    if (rows.empty()) rows.push_back(placeholder(QStringLiteral("No Bank Accounts found in Tallivar")));
    w.setAccountList(std::move(rows));
    applyAccountPick(w, 1);
}

void fillbksqif(ImportWizard& w) {
    disableTransactions(w);
    w.setAccountList({placeholder(QStringLiteral("No Bank Accounts found in QIF file"))});
    const QString name = accountAfterAccountList(*w.qifdata(), w.props().census.CLRAutoSwitchRec);
    if (name.trimmed().isEmpty()) return;
    const std::optional<QString> staged = stagedAccountName(w, name, QString());
    if (!staged) return;
    const std::optional<int> found = w.workspace().findBankByName(staged->toUpper());
    if (!found) return;
    const BksRow row = accountRow(w, w.workspace().bankRow(*found), *found);
    w.setAccountList({row});
    const bool existing = isExistingAccount(row);
    w.state().setEnabled("cmdTrans", existing);
    w.state().setVisible("lblformhead8", !existing);
}

void fillAccountList(ImportWizard& w) {
    const HeaderCensus& census = w.props().census;
    if (census.CLRAutoSwitchRec > 0 && census.hasoptAutoSw) {
        fillbksqif(w);
        if (w.props().fatalErr) return;
        const std::vector<BksRow>& bks = w.run().bks;
        if (!(bks.size() == 1 && isPlaceholder(bks.front()))) return;
    }
    fillbksall(w);
}

void setbksx(ImportWizard& w) {
    const QifLines& lines = *w.qifdata();
    const int first = lines.firstLive();
    if (first > lines.rowCount() || lines.firstByte(first) != '!') return;
    const OpeningBalanceRecord record = readOpeningBalanceRecord(lines, first);
    if (!record.namesAccount()) return;
    const std::optional<QString> name = stagedAccountName(w, record.account, QString::fromLatin1(NoMsMoneyName));
    if (!name) return;
    const std::optional<int> staged = w.workspace().findBankByName(*name);
    if (!staged) return;
    const std::vector<BksRow>& bks = w.run().bks;
    for (std::size_t i = 0; i < bks.size(); ++i)
        if (bks[i].qifBanksRow == *staged) {
            w.state().setValue("BKSx", static_cast<int>(i) + 1);
            return;
        }
}
