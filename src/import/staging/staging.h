#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "data/money.h"
#include "data/staged_transactions.h"
#include "import/field_widths.h"
#include "import/staging/logs.h"

class Bookkeeping;

// The staging workspace: what the scans found, waiting for an Import. Rows flagged existing
// are copies of what the database holds. Row numbers, where a table refers to another, count
// from 1 in insertion order.

struct QifClass {
    bool existing = false;
    int tagnum = 0;
    QString tagcd{};
    QString tagde{};
};

struct QifCat {
    bool existing = false;
    int dadno = 0;
    int catno = 0;
    QString ucatcds{};  // path key, 192 characters
    QString dadcd{};
    QString catcd{};
    QString catde{};
    QString taxrelated{};
    QString inorex{};
    Money budgetam{};
    QString taxinfo{};
    bool moneyrec = false;
};

struct QifBank {
    int bankno = 0;
    QString bank_desc{};
    QString acctype{};
    QString descript{};
    Money credlimit{};
    QDate statbaldt{};
    Money statbal{};
    Money opbal{};
    bool existing = false;
    qint64 bankrecno = 0;  // record number in banks; 0 while only staged
};

struct WkDadRec {
    QString ucatcds{};
    QString dadcd{};
    QString catcd{};
    int recnum = 0;  // row number in qifcats
};

// The counters of the run that the workspace build sets.
struct StagingCounters {
    int lasttagnum = 0;  // only rises within a run
    int lastcatno = 0;
    int lastbankno = 0;
};

namespace CategoryKey {
constexpr int CodeWidth = fieldsize1;
constexpr int Levels = 6;
constexpr int Width = CodeWidth * Levels;
// One level's code upper-cased and padded to 32 characters.
QString block(const QString& code);
// The path key of a path given top level first, cut to 192 and padded to 192.
QString fromPath(const QStringList& codes);
// A key built by the caller, cut to 192 and padded to 192.
QString normalise(const QString& key);
}  // namespace CategoryKey

class StagingWorkspace {
public:
    Log wkerrlog;
    Log msglog;
    std::vector<QifClass> qifClasses;
    std::vector<QifCat> qifcats;
    std::vector<QifBank> qifBANKS;
    StagedTransactions staged;  // NewTrans, newElts and newTags
    std::vector<WkDadRec> wkdadrecs;

    // Adds rows, keeping the keyed indexes. Return the new row's number (from 1).
    int addClass(const QifClass& row);
    int addCategory(const QifCat& row);
    int addBank(const QifBank& row);

    // Keyed searches; each returns the row number (from 1) of the first row with the key.
    std::optional<int> findClass(const QString& tagcd) const;          // without regard to case
    std::optional<int> findCategory(const QString& ucatcds) const;     // the exact 192-character path
    std::optional<int> findBankByName(const QString& bankDesc) const;  // without regard to case
    std::optional<int> findBankByNo(int bankno) const;

    QifClass& classRow(int row) { return qifClasses[row - 1]; }
    QifCat& categoryRow(int row) { return qifcats[row - 1]; }
    QifBank& bankRow(int row) { return qifBANKS[row - 1]; }

    // Empties every table and index.
    void clear();

private:
    QHash<QString, int> classIndex_;
    QHash<QString, int> categoryIndex_;
    QHash<QString, int> bankNameIndex_;
    QHash<int, int> bankNoIndex_;
};

// While a scan reads the QIF lines, the rows it adds to either log of the workspace carry the
// number of the line being read; when the scan ends they carry none again.
class LogLineCursor {
public:
    explicit LogLineCursor(StagingWorkspace& ws) : ws_(ws) {}
    ~LogLineCursor() { at(0); }
    LogLineCursor(const LogLineCursor&) = delete;
    LogLineCursor& operator=(const LogLineCursor&) = delete;

    void at(int line) {
        ws_.wkerrlog.setLine(line);
        ws_.msglog.setLine(line);
    }

private:
    StagingWorkspace& ws_;
};

// Builds the workspace afresh from the database (mktempfils) and returns the number of
// critical errors the category climb met; the caller reports them.
int mktempfils(StagingWorkspace& ws, Bookkeeping& db, StagingCounters& counters);

// The message for critical errors in the category tables.
QString criticalErrorsText(int count);

// The 32-character rule: the code trimmed and padded to 32, or nothing, with a CATX32 row in
// the error log, when it is longer. Nothing stops the caller's scan at once.
std::optional<QString> make32(const QString& text, Log& errors);
