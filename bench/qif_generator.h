#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// Generates Quicken QIF exports of any size for benchmarks: a category list, a class list, an
// account list between the AutoSwitch headers, then one bank account's transactions opening
// with its opening-balance record. Every file is drawn from the seed alone (no sample file, no
// clock, no library random engine whose output could differ between compilers), so a seed
// gives the same bytes on every machine.
//
// The content is internally consistent, as a real export is: every category and class that a
// transaction names is listed, parents before children, a split's amounts add up to its T
// amount, and every transfer names an account of the account list.

enum class QifDateLayout {
    MonthDayYear4,       // 01/31/2005
    DayMonthYear2,       // 31/01/05
    QuickenApostrophe,   // " 1/31'05": Quicken's own, blank-padded, apostrophe from 2000 on
    YearMonthDay4,       // 2005/01/31
    MonthDayYearDashes,  // 01-31-05
};

// The names the command line takes: "mm/dd/yyyy", "dd/mm/yy", "quicken", "yyyy/mm/dd",
// "mm-dd-yy".
QString dateLayoutName(QifDateLayout layout);
std::optional<QifDateLayout> dateLayoutFromName(const QString& name);
QString dateLayoutNames();  // all of them, comma-separated, for help texts

struct GeneratorOptions {
    int transactions = 1000;  // transaction records, the opening balance included
    std::uint64_t seed = 1;
    double splitShare = 0.12;     // share of transactions written as splits
    double transferShare = 0.08;  // share of transfers to another account (L[Savings])
    double classShare = 0.15;     // share of category lines that carry a class (/Business)
    QifDateLayout dateLayout = QifDateLayout::MonthDayYear4;
    QDate firstDate = QDate(1999, 1, 4);
    int spanDays = 0;    // days from the first to the last transaction; 0: by count
    bool crlf = true;    // Quicken on Windows ends lines with CR LF
    bool uLines = true;  // newer Quicken repeats each T amount in a U line
    // A few payees written in the Windows code page ("Caf\xE9"), as Quicken on Windows writes
    // them; such a file is no longer valid UTF-8, so intake has to convert it.
    bool windows1252Text = false;
    QString accountName = QStringLiteral("Checking");
};

// Empty when the options can be used, else what is wrong with them.
QString validateOptions(const GeneratorOptions& options);

struct GeneratedFileSummary {
    qint64 bytes = 0;
    qint64 lines = 0;  // line ends written, as `wc -l` counts them
    qint64 transactions = 0;
    qint64 splitTransactions = 0;
    qint64 transfers = 0;  // transactions with a transfer on their L line or a split
    qint64 classedTransactions = 0;
};

// Streams the file to `write` in chunks of about a megabyte, so that a file of any size costs
// only the chunk in memory. The options must be valid.
GeneratedFileSummary generateQuickenFile(const GeneratorOptions& options,
                                         const std::function<void(QByteArrayView)>& write);

// The whole file in memory: for small files.
QByteArray generateQuickenFile(const GeneratorOptions& options);

struct WriteResult {
    bool ok = false;
    QString error;  // why the file could not be written
    GeneratedFileSummary summary;
};

// Writes the file through a temporary name and renames it at the end, so that a failed run
// never leaves a half-written file under the name asked for.
WriteResult writeQuickenFile(const GeneratorOptions& options, const QString& path);
