#pragma once

#include <QString>
#include <QStringList>

class QifLines;

// The count of a file's section headers, taken on the lines trimmed and upper-cased by prefix.
struct HeaderCensus {
    int BankHeaders = 0;
    int CashHeaders = 0;
    int CCARDHeaders = 0;
    int OTHAHeaders = 0;
    int OTHLHeaders = 0;
    int INVSTHeaders = 0;
    int MEMHeaders = 0;
    int INVHeaders = 0;
    int TAXHeaders = 0;
    int BILLHeaders = 0;
    int CLRAutoSwitchRec = 0;  // line number of the last "!Clear:AutoSwitch", 0 when none
    bool hasoptAutoSw = false;
    QString list;              // a line break and a list text per recognised header, file order
    QStringList unrecognised;  // each unrecognised header, upper-cased, in file order

    bool allRecognised() const { return unrecognised.isEmpty(); }
    // The transaction-section counts that the transaction step adds up (all but MEMHeaders).
    int transactionSections() const;
};

HeaderCensus takeHeaderCensus(const QifLines& lines);
