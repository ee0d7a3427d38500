#include "import/reference/account_list.h"
#include "import/field_widths.h"

#include <algorithm>
#include <numeric>

#include "import/import_run.h"
#include "import/intake/qif_lines.h"
#include "import/reference/account_scan.h"

namespace {

constexpr int initno = RunValues::initno;

BksRow accountRow(const ImportRun& s, const QifBank& bank, int stagedRow) {
    const int width = fieldsize2;
    QString text = bank.bank_desc.trimmed().leftJustified(width, QLatin1Char(' '), true) + QLatin1Char(' ');
    if (!bank.existing) text += QLatin1String(NewAccountMark);
    return {text, stagedRow, bank.bankno, QString::fromLatin1(bank.existing ? ExistingYes : ExistingNo),
            bank.existing ? bank.bankrecno : 0};
}

// The first N line of the account block that follows the "!CLEAR:AUTOSWITCH" line: the account
// whose transactions come next. Empty when there is no such block or name.
QString accountAfterAccountList(const QifLines& lines, int clearRow) {
    const int next = lines.nextLive(clearRow + 1);
    if (next > lines.rowCount() ||
        !lines.text(next).trimmed().toUpper().startsWith(QLatin1String("!ACCOUNT")))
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
    // Sorts row numbers, not the accounts, so qifBANKS keeps its order; a number n has its key at
    // n - 1. Staged names "visa" and "Bank" give 2, 1. Equal names stay in staged order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a - 1] < keys[b - 1]; });
    return order;
}

// The staged row number initno is what isPlaceholder() looks for.
BksRow placeholderRow(const QString& text) { return {text, initno, initno, QString(), initno}; }

bool isPlaceholder(const BksRow& row) { return row.qifBanksRow == initno; }

bool isExistingAccount(const BksRow& row) {
    return !isPlaceholder(row) && row.existing == QLatin1String(ExistingYes);
}

std::vector<BksRow> allAccountRows(ImportRun& s) {
    std::vector<BksRow> rows;
    const StagingWorkspace& ws = s.workspace();
    for (int staged : stagedAccountsByName(ws))
        rows.push_back(accountRow(s, ws.qifBANKS[staged - 1], staged));
    if (rows.empty()) rows.push_back(placeholderRow(QStringLiteral("No Bank Accounts found in Tallivar")));
    return rows;
}

AccountLookup<BksRow> fileAccountRow(ImportRun& s) {
    const QString name = accountAfterAccountList(*s.qifdata(), s.props().census.CLRAutoSwitchRec);
    if (name.trimmed().isEmpty()) return {};
    const std::optional<QString> staged = stagedAccountName(s, name, QString());
    if (!staged) return {.fatal = true};
    const std::optional<int> found = s.workspace().findBankByName(staged->toUpper());
    if (!found) return {};
    return {accountRow(s, s.workspace().bankRow(*found), *found)};
}

AccountLookup<int> openingBalanceAccountRow(ImportRun& s, const std::vector<BksRow>& bks) {
    const QifLines& lines = *s.qifdata();
    const int first = lines.firstLive();
    if (first > lines.rowCount() || lines.firstByte(first) != '!') return {};
    const OpeningBalanceRecord record = readOpeningBalanceRecord(lines, first);
    if (!record.namesAccount()) return {};
    const std::optional<QString> name =
        stagedAccountName(s, record.account, QString::fromLatin1(NoMsMoneyName));
    if (!name) return {.fatal = true};
    const std::optional<int> staged = s.workspace().findBankByName(*name);
    if (!staged) return {};
    for (std::size_t i = 0; i < bks.size(); ++i)
        if (bks[i].qifBanksRow == *staged) return {static_cast<int>(i) + 1};
    return {};
}
