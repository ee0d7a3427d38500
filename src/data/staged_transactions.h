#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/staged_rows.h"

// The tables NewTrans, newElts and newTags of the staging workspace, kept in memory in a compact
// form (StagedStorage): a staged transaction takes some forty bytes, its texts kept as UTF-8 and
// a repeated text once, in the pages of a scratch file of which only the part in use stays
// resident. Nothing goes through SQLite until posting writes the rows, once, into the
// bookkeeping tables.
class StagedTransactions {
public:
    StagedTransactions();
    ~StagedTransactions();
    StagedTransactions(StagedTransactions&&) noexcept;
    StagedTransactions& operator=(StagedTransactions&&) noexcept;

    // Adds a row and returns its number (from 1).
    qint64 add(const NewTran& row);
    qint64 add(const NewElt& row);
    qint64 add(const NewTag& row);
    // The same for rows whose texts are UTF-8 bytes already.
    qint64 add(const NewTranText& row);
    qint64 add(const NewEltText& row);
    // Replaces the NewTrans row t.recno.
    void update(const NewTran& row);
    // Writes cleared, delflag, opngbalrec and wasanOBrec of the NewTrans row recno.
    void setDisposition(qint64 recno, const NewTranDisposition& disposition);
    // Sets cleared to "X" on every transaction that is not an opening-balance record.
    void clearAllButOpeningBalances();
    // Empties the three tables; row numbers start again from 1.
    void clear();

    bool empty() const;
    qint64 transactionCount() const;
    qint64 elementCount() const;
    qint64 tagCount() const;
    int highestTransno() const;
    std::optional<NewTran> transaction(qint64 recno) const;
    // The row with its texts as the staging keeps them; the views last until the staging changes.
    std::optional<NewTranText> transactionText(qint64 recno) const;
    // What places the row in the listing and a posting, without its texts.
    std::optional<NewTranSummary> summary(qint64 recno) const;
    // The transaction numbered transno, and its elements in staging order.
    std::optional<NewTran> transactionNumbered(int transno) const;
    std::vector<NewElt> elementsOf(int transno) const;

    // Visits every row of a table in staging order. The visitor must not add or change rows.
    void forEachTransaction(const std::function<void(const NewTran&)>& visit) const;
    void forEachElement(const std::function<void(const NewElt&)>& visit) const;
    void forEachTag(const std::function<void(const NewTag&)>& visit) const;
    void forEachElementText(const std::function<void(const NewEltText&)>& visit) const;
    // The summaries of the rows, which read far less than whole rows.
    void forEachSummary(const std::function<void(const NewTranSummary&)>& visit) const;
    void forEachElementSummary(const std::function<void(const NewEltSummary&)>& visit) const;
    // The transactions' summaries in date order, ties by cheque number as text, then in staging
    // order; a row without a date comes first, as a blank date key sorts.
    void forEachSummaryByDate(const std::function<void(const NewTranSummary&)>& visit) const;

    // Whole tables, for a small staging.
    std::vector<NewTran> transactions() const;
    std::vector<NewElt> elements() const;
    std::vector<NewTag> tags() const;

private:
    struct Tables;
    Tables& tables();
    std::unique_ptr<Tables> tables_;  // made with the first row
};
