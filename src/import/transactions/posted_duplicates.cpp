#include "import/transactions/posted_duplicates.h"

#include <QHash>
#include <QPair>
#include <optional>

#include "data/posted_transactions.h"
#include "data/signed_amount.h"
#include "data/staged_transactions.h"
#include "import/staging/staging.h"

namespace {

using DayAndAmount = QPair<qint64, qint64>;  // Julian day, signed cents

QString folded(const QString& text) { return text.trimmed().toCaseFolded(); }
QString folded(QByteArrayView utf8) { return folded(QString::fromUtf8(utf8)); }

bool isCandidate(const NewTran& t) { return !t.opngbalrec && t.cheqdt.isValid(); }

DayAndAmount keyOf(const QDate& date, Money signedAmount) {
    return {date.toJulianDay(), signedAmount.cents()};
}

// The posted transactions of the days the staged ones cover, by day and amount.
class PostedIndex {
public:
    PostedIndex(std::vector<Trans> rows) : rows_(std::move(rows)), used_(rows_.size(), false) {
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
            byKey_[keyOf(rows_[i].cheqdt, signedAmount(rows_[i].xtype, rows_[i].amount))].push_back(i);
    }

    bool mayHold(const DayAndAmount& key) const { return byKey_.contains(key); }

    // The first posted transaction not yet matched that the staged one repeats.
    std::optional<int> take(const DayAndAmount& key, const NewTran& staged) {
        const QString cheqno = folded(staged.cheqno);
        const QString paidto = folded(staged.paidto);
        // A key without rows yields an empty list. Otherwise candidates are tried in the order the
        // query returned them.
        for (int i : byKey_.value(key)) {
            if (used_[i] || folded(rows_[i].cheqno) != cheqno || folded(rows_[i].paidto) != paidto) continue;
            used_[i] = true;
            return rows_[i].transno;
        }
        return std::nullopt;
    }

private:
    std::vector<Trans> rows_;
    std::vector<bool> used_;
    QHash<DayAndAmount, QList<int>> byKey_;
};

}  // namespace

std::vector<PostedDuplicate> findPostedDuplicates(Database& db, const StagedTransactions& staged,
                                                  int bankno) {
    QDate first, last;
    staged.forEachSummary([&](const NewTran& t) {
        if (!isCandidate(t)) return;
        if (!first.isValid() || t.cheqdt < first) first = t.cheqdt;
        if (!last.isValid() || t.cheqdt > last) last = t.cheqdt;
    });
    if (!first.isValid()) return {};

    PostedIndex posted(postedTransactionsDated(db, bankno, first, last));
    std::vector<PostedDuplicate> found;
    staged.forEachSummaryByDate([&](const NewTran& t) {
        if (!isCandidate(t)) return;
        const DayAndAmount key = keyOf(t.cheqdt, signedAmount(t.xType, t.AMOUNT));
        if (!posted.mayHold(key)) return;
        const std::optional<NewTran> row = staged.transaction(t.recno);
        if (!row) return;
        if (const std::optional<int> transno = posted.take(key, *row))
            found.push_back({t.recno, row->beginrec, *transno});
    });
    return found;
}

void logPostedDuplicates(StagingWorkspace& ws, const std::vector<PostedDuplicate>& duplicates) {
    for (const PostedDuplicate& d : duplicates) {
        const std::optional<NewTran> t = ws.staged.transaction(d.recno);
        if (!t) continue;
        ws.msglog.addAt(
            d.line, QStringLiteral("DUPLICATE"),
            QStringLiteral("Line %1 of the QIF file is already in the account as transaction %2")
                .arg(d.line)
                .arg(d.transno),
            QStringLiteral("Payee: %1  Number: %2  Amount: %3")
                .arg(QString::fromUtf8(t->paidto).trimmed(), QString::fromUtf8(t->cheqno).trimmed(),
                     signedAmount(t->xType, t->AMOUNT).toString()),
            QString::fromUtf8(t->cdate));
    }
}
