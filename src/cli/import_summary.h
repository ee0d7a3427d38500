#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "cli/console_dialogs.h"
#include "data/import_history_queries.h"
#include "data/rows.h"
#include "import/staging/logs.h"

class Database;

// Rows of the bookkeeping tables an import writes, counted raw so that a difference of two
// counts is the number of rows added.
struct TableCounts {
    qint64 categories = 0;    // catcodes
    qint64 classes = 0;       // tagcodes
    qint64 accounts = 0;      // banks, transfer accounts included
    qint64 transactions = 0;  // trans
    qint64 elements = 0;      // expelts
    qint64 tags = 0;          // tags

    static TableCounts of(Database& db);
    TableCounts operator-(const TableCounts& before) const;
};

// What one run of bs419 import did, or with --dry-run would have done.
struct ImportSummary {
    enum class Outcome { Posted, Refused, Unexpected };

    QString file;
    QString source;  // "quicken" or "msmoney"
    bool dryRun = false;
    Outcome outcome = Outcome::Refused;
    QString refusal;  // which step stopped the run, with the last message shown
    std::optional<int> bankno;
    QString bank_desc;
    std::optional<TableCounts> written;  // unknown when the error trap closed the tables
    std::vector<BankStat> statements;    // the target account's, after posting
    std::vector<ConsoleDialogs::Shown> messages;
    std::vector<LogRow> errors;                // the error log wkerrlog as the run left it
    std::vector<LogRow> messageLog;            // the message log msglog: the anomalies the steps noted
    std::optional<QString> listing;            // the review listing, in the JSON when asked for
    int importno = 0;                          // the posting's number in the import history
    std::vector<ImportEntry> previousImports;  // imports still posted of a file with the same bytes
};

// One row of the error log as a line of text: code, QIF line number and texts.
QString errorLine(const LogRow& row);

QByteArray summaryJson(const ImportSummary& s);
QString summaryText(const ImportSummary& s);
