#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/staged_rows.h"

// The tables NewTrans, newElts and newTags of the staging workspace, kept in memory in a compact
// form (staged_storage.h): rows of variable-length numbers in blocks compressed once filled, a
// few read back at a time, each text kept once as UTF-8, in the pages of an unnamed scratch
// file. A staged transaction with its elements and tags takes some thirty bytes. Nothing goes
// through SQLite until posting writes the rows, once, into the bookkeeping tables.
class StagedTransactions {
public:
    StagedTransactions();
    ~StagedTransactions();
    StagedTransactions(StagedTransactions&&) noexcept;
    StagedTransactions& operator=(StagedTransactions&&) noexcept;

    // Adds a row and returns its number (from 1). The texts are copied.
    qint64 add(const NewTran& row);
    qint64 add(const NewElt& row);
    qint64 add(const NewTag& row);
    // Writes what the disposition editor decides into the NewTrans row recno; the flags may be
    // views of the staging's own bytes.
    void setDisposition(qint64 recno, QByteArrayView cleared, QByteArrayView delflag, bool opngbalrec,
                        bool wasanOBrec);
    // Sets cleared to "X" on every transaction that is not an opening-balance record.
    void clearAllButOpeningBalances();
    // Empties the three tables; row numbers start again from 1.
    void clear();

    bool empty() const;
    qint64 transactionCount() const;
    qint64 elementCount() const;
    qint64 tagCount() const;
    int highestTransno() const;
    // The rows as the staging keeps them: their texts view its bytes, which last until it changes.
    std::optional<NewTran> transaction(qint64 recno) const;
    // The transaction numbered transno, and its elements in staging order.
    std::optional<NewTran> transactionNumbered(int transno) const;
    std::vector<NewElt> elementsOf(int transno) const;

    // Visits every row of a table in staging order. The visitor must not add or change rows.
    void forEachTransaction(const std::function<void(const NewTran&)>& visit) const;
    void forEachElement(const std::function<void(const NewElt&)>& visit) const;
    void forEachTag(const std::function<void(const NewTag&)>& visit) const;

    // What places a transaction in the review listing and in a posting, read from the head of its
    // row only: recno, transno, the flags, cheqdt, AMOUNT, xType, cleared, delflag and cheqno. The
    // other fields are left empty.
    std::optional<NewTran> summary(qint64 recno) const;
    void forEachSummary(const std::function<void(const NewTran&)>& visit) const;
    // The summaries in date order, ties by cheque number as text, then in staging order; a row
    // without a date comes first, as a blank date key sorts.
    void forEachSummaryByDate(const std::function<void(const NewTran&)>& visit) const;

private:
    struct Tables;
    Tables& tables();
    std::unique_ptr<Tables> tables_;  // made with the first row
};
