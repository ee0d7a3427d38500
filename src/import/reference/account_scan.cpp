#include "import/reference/account_scan.h"
#include "import/field_widths.h"

#include <QStringList>

#include "core/dialogs.h"
#include "import/import_run.h"
#include "import/intake/numeric_text.h"
#include "import/intake/qif_lines.h"
#include "import/staging/staging.h"

namespace {

const QChar EuroSign(0x20AC);  // byte 0x80 of Windows-1252, as the line table holds it

bool isHeader(const QifLines& lines, int row) { return lines.firstByte(row) == '!'; }

// A line read the QIF way: trimmed, its first character the flag and the rest the value.
struct FlaggedLine {
    QChar flag;
    QString value;
};

FlaggedLine flagged(const QifLines& lines, int row) {
    const QString text = lines.text(row).trimmed();
    // An empty line gets a null flag, which matches none of the flags tested below.
    if (text.isEmpty()) return {};
    return {text.at(0), text.mid(1)};
}

bool isEndOfRecord(const FlaggedLine& line) { return line.flag == QLatin1Char('^'); }

// The values of one account block of a Quicken account list.
struct AccountBlock {
    // Set by a name or a type line alone; a block with just a description or amounts is not
    // staged.
    bool hasData = false;
    QString name;
    QString acctype;
    QString descript;
    Money credlimit;
    Money statbal;
};

void readAccountLine(AccountBlock& block, const FlaggedLine& line) {
    switch (line.flag.unicode()) {
        case 'N':
            block.name = line.value;
            block.hasData = true;
            break;
        case 'T':
            block.acctype = line.value;
            block.hasData = true;
            break;
        case 'D':
            block.descript = line.value;
            break;
        case 'L':
            block.credlimit = amountValue(line.value);
            break;
        case '$':
            block.statbal = amountValue(line.value);
            break;
        default:
            // "/" (statement balance date) and unknown flags are not kept.
            if (line.flag == EuroSign) block.statbal = amountValue(line.value);
            break;
    }
}

// Appends a new staged account unless one of that name is staged already. False when the name
// is too long, which stops the scan.
bool stageAccount(ImportRun& session, QifBank row, const QString& name, const QString& emptyName) {
    const std::optional<QString> staged = stagedAccountName(session, name, emptyName);
    if (!staged) return false;
    StagingWorkspace& ws = session.workspace();
    if (ws.findBankByName(*staged)) return true;
    row.bank_desc = *staged;
    row.bankno = ++session.props().counters.lastbankno;
    row.existing = false;
    row.bankrecno = 0;
    ws.addBank(row);
    return true;
}

bool stageBlock(ImportRun& session, const AccountBlock& block) {
    if (!block.hasData) return true;
    QifBank row;
    row.acctype = block.acctype;
    row.descript = block.descript;
    row.credlimit = block.credlimit;
    row.statbal = block.statbal;
    return stageAccount(session, row, block.name, QString::fromLatin1(NoQuickenName));
}

// Pads to two characters: 40 gives "40", 5 gives " 5".
QString limitText(int limit) { return QString::number(limit).rightJustified(2); }

// The account type MS Money gives the account its first transaction names.
std::optional<QString> msMoneyAccountType(const QString& header) {
    static const std::pair<const char*, const char*> types[] = {
        {"!TYPE:BANK", "BANK"},  {"!TYPE:CCARD", "CCARD"}, {"!TYPE:CASH", "CASH"},
        {"!TYPE:OTH A", "CASH"}, {"!TYPE:OTH L", "CASH"},  {"!TYPE:INVOICE", "INVOICE"}};
    for (const auto& [prefix, type] : types)
        if (header.startsWith(QLatin1String(prefix))) return QString::fromLatin1(type);
    return std::nullopt;
}

}  // namespace

void showbigaccmsg(ImportRun& session, const QString& name, const QString& date) {
    const QString trimmed = name.trimmed();
    const QString limit = limitText(fieldsize2);
    const QStringList lines{
        QStringLiteral("IMPORT PROBLEM FOUND (can be easily fixed)"),
        QString(),
        QStringLiteral("Account name in QIF file: ") + trimmed,
        QStringLiteral("The name of this account is more than ") + limit + QStringLiteral(" characters long"),
        QString(),
        QStringLiteral("Exit this program, and open Quicken or MS Money"),
        QStringLiteral("Edit the account name shown above and make it 40 characters long, or less"),
        QStringLiteral("Export a new QIF file and try the import again"),
        QString(),
        QStringLiteral("More info: Tallivar allows a maximum of ") + limit +
            QStringLiteral(" characters for Bank Account description")};
    session.dialogs().message({QStringLiteral("Warning"), lines.join(u'\n'), Icon::Question});
    session.workspace().wkerrlog.add(
        QStringLiteral("BANKNOT40"), trimmed,
        QStringLiteral("This Bank name is %1 characters long<> Max of %2 characters allowed")
            .arg(QString::number(trimmed.size()), limit),
        date);
}

std::optional<QString> stagedAccountName(ImportRun& session, const QString& name, const QString& emptyName,
                                         const QString& date) {
    const int limit = fieldsize2;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return emptyName.leftJustified(limit);
    if (trimmed.size() > limit) {
        showbigaccmsg(session, trimmed, date);
        return std::nullopt;
    }
    return trimmed.leftJustified(limit);
}

LinesRead writeaccs(ImportRun& session, int headerRow) {
    const QifLines& lines = *session.qifdata();
    AccountBlock block;
    LogLineCursor cursor(session.workspace());
    int row = lines.nextLive(headerRow + 1);
    for (; row <= lines.rowCount() && !isHeader(lines, row); row = lines.nextLive(row + 1)) {
        cursor.at(row);
        const FlaggedLine line = flagged(lines, row);
        if (!isEndOfRecord(line)) {
            readAccountLine(block, line);
            continue;
        }
        if (!stageBlock(session, block)) return {row, true};
        block = AccountBlock();
    }
    return {row - 1};
}

OpeningBalanceRecord readOpeningBalanceRecord(const QifLines& lines, int headerRow) {
    OpeningBalanceRecord record;
    int row = lines.nextLive(headerRow + 1);
    for (; row <= lines.rowCount() && !isHeader(lines, row); row = lines.nextLive(row + 1)) {
        const FlaggedLine line = flagged(lines, row);
        if (isEndOfRecord(line)) {
            record.closed = true;
            record.lastRow = row;
            return record;
        }
        if (line.flag == QLatin1Char('P')) {
            if (line.value.toUpper().startsWith(QLatin1String("OPENING BALANCE")))
                record.openingBalance = true;
        } else if (line.flag == QLatin1Char('L')) {
            const QString& v = line.value;
            if (v.size() >= 2 && v.front() == QLatin1Char('[') && v.back() == QLatin1Char(']')) {
                record.bracketed = true;
                record.account = v.mid(1, v.size() - 2);
            }
        } else if (line.flag == QLatin1Char('D')) {
            record.descript = line.value;
        }
    }
    record.lastRow = row - 1;
    return record;
}

LinesRead writemsacc(ImportRun& session, int headerRow, const QString& type) {
    const OpeningBalanceRecord record = readOpeningBalanceRecord(*session.qifdata(), headerRow);
    if (!record.namesAccount()) return {record.lastRow};
    LogLineCursor cursor(session.workspace());
    cursor.at(record.lastRow);
    QifBank row;
    row.acctype = type.toUpper();
    row.descript = record.descript;
    const bool staged = stageAccount(session, row, record.account, QString::fromLatin1(NoMsMoneyName));
    return {record.lastRow, !staged};
}

bool stageFileAccounts(ImportRun& session, QifSource source) {
    const QifLines& lines = *session.qifdata();
    const bool msMoney = source == QifSource::MsMoney;
    bool inAccountList = false;
    for (int row = lines.firstLive(); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        if (lines.firstByte(row) != '!') continue;
        const QString header = lines.text(row).trimmed().toUpper();
        if (header.startsWith(QLatin1String("!OPTION:AUTOSWITCH"))) {
            inAccountList = true;
        } else if (header.startsWith(QLatin1String("!CLEAR:AUTOSWITCH"))) {
            break;
        } else if (header.startsWith(QLatin1String("!ACCOUNT"))) {
            if (!inAccountList) continue;
            const LinesRead read = writeaccs(session, row);
            if (read.fatal) return false;
            row = read.lastRow;
        } else if (msMoney) {
            const std::optional<QString> type = msMoneyAccountType(header);
            if (!type) continue;
            return !writemsacc(session, row, *type).fatal;
        }
    }
    return true;
}
