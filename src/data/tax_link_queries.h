#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "data/database.h"

// A live transaction element with the tax-accounting group it is linked to.
struct LinkableElement {
    qint64 recno = 0;
    int catno = 0;
    QString accgrpcd{};  // empty when the element is linked to no group
};

// What linking elements to tax-accounting groups reads and writes: trans, expelts, catsxags
// and accgrps. The lookups and the write are prepared once, as a tax year holds many elements.
class TaxLinkQueries {
public:
    explicit TaxLinkQueries(Database& db);

    // The elements of the live transactions dated from `from` to `to`, both included, in date
    // order, each transaction's elements in element order.
    std::vector<LinkableElement> elementsDated(const QDate& from, const QDate& to);
    // The group that catsxags gives the category in the tax year; nothing when it gives none.
    std::optional<QString> groupFor(int taxyrno, int catno);
    // Whether accgrps holds the group in that tax year.
    bool groupBelongsTo(const QString& accgrpcd, int taxyrno);
    void setGroup(qint64 eltRecno, const QString& accgrpcd);

private:
    Database& db_;
    Statement groupFor_;
    Statement belongs_;
    Statement setGroup_;
};
