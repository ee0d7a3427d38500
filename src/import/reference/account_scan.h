#pragma once

#include <QString>
#include <optional>

#include "import/staging/lines_read.h"

class ImportRun;
class QifLines;
enum class QifSource;

// Finding the bank accounts a QIF file names and staging the new ones in qifBANKS.

// The name Quicken writes when an account block has an empty N line, and the MS Money one.
inline constexpr const char* NoQuickenName = "No name in Quicken";
inline constexpr const char* NoMsMoneyName = "No name in MS Money";

// Shows the too-long account name message and logs BANKNOT40 (date: the date text of the
// transaction being read, empty for the account scan). The caller's scan stops.
void showbigaccmsg(ImportRun& session, const QString& name, const QString& date = {});

// An account name as staged: trimmed and padded to fieldsize2, `emptyName` when empty. A longer
// name runs showbigaccmsg and gives nothing: the caller's scan stops.
std::optional<QString> stagedAccountName(ImportRun& session, const QString& name, const QString& emptyName,
                                         const QString& date = {});

// Stages the accounts of the file, reading the headers from the top: the Quicken account list
// between "!OPTION:AUTOSWITCH" and "!CLEAR:AUTOSWITCH", or the first transaction section of an
// MS Money file. False when a name too long for banks stopped it.
bool stageFileAccounts(ImportRun& s, QifSource source);

// Stages every account block of a Quicken account list, from the "!ACCOUNT" line at `headerRow`
// up to the next header line; stops at a name longer than fieldsize2.
LinesRead writeaccs(ImportRun& session, int headerRow);

// Stages the account named by the first transaction after the header at `headerRow`, when it
// is an opening-balance record with a bracketed account: the way MS Money names its account.
LinesRead writemsacc(ImportRun& session, int headerRow, const QString& type);

// The first transaction after a header row, read for an MS Money opening-balance record.
struct OpeningBalanceRecord {
    bool openingBalance = false;  // a P line beginning with "OPENING BALANCE"
    bool bracketed = false;       // an L line that is exactly "[...]"
    QString account;              // the text between the brackets
    QString descript;             // the value of the D line
    bool closed = false;          // the record ended with its "^"
    int lastRow = 0;              // the last row read
    bool namesAccount() const { return closed && openingBalance && bracketed; }
};
OpeningBalanceRecord readOpeningBalanceRecord(const QifLines& lines, int headerRow);
