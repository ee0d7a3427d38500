#include "library/standing_orders.h"

#include <algorithm>
#include <set>

#include "core/dialogs.h"
#include "library/payment_series.h"

namespace {

constexpr int MonthsInYear = 12;

bool neverDue(const StandingOrder& o, const QDate& to) {
    return o.suspended || (o.payincrem >= 7 && o.payincrem <= 9) || o.payments <= 0 ||
           !o.firstdate.isValid() || o.firstdate > to;
}

int monthsBetween(const QDate& a, const QDate& b) {
    return (b.year() - a.year()) * MonthsInYear + b.month() - a.month();
}

QString fourDigitDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

BrowseTable wfSODD(const std::vector<DueStandingOrder>& rows) {
    BrowseTable t;
    t.title = QStringLiteral("wfSODD");
    t.columns = {"sodate", "stono", "bankno",  "bank_desc", "paidto",   "amount",
                 "xtype",  "catno", "spenton", "firstdate", "payments", "repeating"};
    t.rowCount = static_cast<int>(rows.size());
    t.cell = [rows](int r, int c) -> QString {
        const DueStandingOrder& row = rows[static_cast<size_t>(r)];
        const StandingOrder& o = row.order;
        switch (c) {
            case 0:
                return fourDigitDate(row.sodate);
            case 1:
                return o.stono;
            case 2:
                return QString::number(o.bankno);
            case 3:
                return o.bank_desc;
            case 4:
                return o.paidto;
            case 5:
                return o.amount.toString();
            case 6:
                return o.xtype;
            case 7:
                return QString::number(o.catno);
            case 8:
                return o.spenton;
            case 9:
                return fourDigitDate(o.firstdate);
            case 10:
                return QString::number(o.payments);
            default:
                return o.repeating ? QStringLiteral("Y") : QStringLiteral("N");
        }
    };
    return t;
}

}  // namespace

std::vector<QDate> standingOrderDueDates(const StandingOrder& order, const QDate& from, const QDate& to) {
    if (neverDue(order, to) || from > to) return {};
    // Every date counts its months from firstdate, so series of a repeating order that overlap
    // give the same dates, which the set keeps once. Series and payments that end before `from`
    // are skipped by arithmetic; one month of slack covers the day of the month.
    const int monthsToFrom = monthsBetween(order.firstdate, from);
    std::set<QDate> due;
    const int firstSeries =
        order.repeating ? std::max(0, (monthsToFrom - order.payments) / MonthsInYear - 1) : 0;
    for (int series = firstSeries;; ++series) {
        const int start = series * MonthsInYear;
        if (seriesDate(order.firstdate, start) > to) break;
        for (int k = std::max(0, monthsToFrom - start - 1); k < order.payments; ++k) {
            const QDate d = seriesDate(order.firstdate, start + k);
            if (d > to) break;
            if (d >= from) due.insert(d);
        }
        if (!order.repeating) break;
    }
    return {due.begin(), due.end()};
}

std::vector<DueStandingOrder> dueStandingOrders(Database& db, const QDate& from, const QDate& to) {
    std::vector<DueStandingOrder> rows;
    for (const StandingOrder& order : everyStandingOrder(db))
        for (const QDate& d : standingOrderDueDates(order, from, to)) rows.push_back({order, d});
    return rows;
}

std::vector<DueStandingOrder> getAutoMO(Database& db, Dialogs& dialogs, const QDate& from, const QDate& to) {
    std::vector<DueStandingOrder> rows = dueStandingOrders(db, from, to);
    dialogs.browse(wfSODD(rows));
    return rows;
}
