#include "import/transactions/transaction_sections.h"

#include <algorithm>

#include "core/dialogs.h"
#include "core/host.h"
#include "import/import_run.h"
#include "import/transactions/transaction_parser.h"

namespace {

void warn(ImportRun& s, const QString& text) {
    s.dialogs().message({QStringLiteral("Warning"), text, Icon::Question});
}

enum class HeaderAction { PassOver, Parse, Investment, AccountBlock };

HeaderAction actionFor(const QString& header) {
    static const char* const parsed[] = {"!TYPE:BANK",  "!TYPE:CASH",    "!TYPE:CCARD", "!TYPE:OTH A",
                                         "!TYPE:OTH L", "!TYPE:INVOICE", "!TYPE:BILL",  "!TYPE:TAX"};
    for (const char* prefix : parsed)
        if (header.startsWith(QLatin1String(prefix))) return HeaderAction::Parse;
    if (header.startsWith(QLatin1String("!TYPE:INVST"))) return HeaderAction::Investment;
    if (header.startsWith(QLatin1String("!ACCOUNT"))) return HeaderAction::AccountBlock;
    return HeaderAction::PassOver;
}

// The last row of the account block after `header`: its "^". A block cut off before its "^"
// ends before the next header, so that the header is still read.
int endOfAccountBlock(const QifLines& lines, int header) {
    // Starting from the header makes an empty block return the header's own row.
    int last = header;
    for (int row = lines.nextLive(header + 1); row <= lines.rowCount(); row = lines.nextLive(row + 1)) {
        if (lines.firstByte(row) == '!') break;
        last = row;
        if (lines.firstByte(row) == '^') break;
    }
    return last;
}

// Acts on the header at `row`; returns the last row it read and whether a fatal error stopped it.
LinesRead readHeader(ImportRun& session, int row, const TransactionTarget& target) {
    const QifLines& lines = *session.qifdata();
    switch (actionFor(lines.text(row).trimmed().toUpper())) {
        case HeaderAction::Parse: {
            const LinesRead read = noninvestaccs(session, row, target);
            return {std::max(row, read.lastRow), read.fatal};
        }
        case HeaderAction::Investment:
            warn(session,
                 QStringLiteral("Not programmed to deal with INVST type QIF files\n\nPlease contact ") +
                     session.host().supportSite);
            return {row};
        case HeaderAction::AccountBlock:
            return {endOfAccountBlock(lines, row)};
        case HeaderAction::PassOver:
            return {row};
    }
    return {row};
}

}  // namespace

bool readTransactionSections(ImportRun& session, const TransactionTarget& target) {
    const QifLines& lines = *session.qifdata();
    const int total = lines.rowCount();
    int nextReport = ParseProgressEveryRows;
    bool stopped = false;
    for (int row = lines.firstLive(); row <= total; row = lines.nextLive(row + 1)) {
        if (row >= nextReport && row < total) {
            session.dialogs().progress(ReadingTransactions, row, total);
            nextReport = row + ParseProgressEveryRows;
        }
        if (lines.firstByte(row) != '!') continue;
        const LinesRead read = readHeader(session, row, target);
        row = read.lastRow;
        if (read.fatal) {
            stopped = true;
            break;
        }
    }
    session.dialogs().progress(ReadingTransactions, total, total);
    return !stopped;
}
