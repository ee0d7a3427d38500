#pragma once

#include <QDate>
#include <vector>

#include "data/standing_order_queries.h"

class Database;
class Dialogs;

// A row of wfSODD: a standing order and one date on which it falls due.
struct DueStandingOrder {
    StandingOrder order;
    QDate sodate;
};

// The dates from `from` to `to` (both included) on which the order falls due, in date order,
// each once. An order is never due when it is suspended, when its payincrem is 7, 8 or 9, when
// it has no payments or when its first date is after `to`. A series of `payments` monthly dates
// starts on firstdate; a repeating order starts a new series every year on firstdate's month and
// day. A day its month lacks (the 31st in April) falls on that month's last day.
std::vector<QDate> standingOrderDueDates(const StandingOrder& order, const QDate& from, const QDate& to);

// The standing orders of every account due from `from` to `to`: the orders in table order, each
// order's dates in date order.
std::vector<DueStandingOrder> dueStandingOrders(Database& db, const QDate& from, const QDate& to);

// Fills wfSODD with the due standing orders and shows it in the browse window.
std::vector<DueStandingOrder> getAutoMO(Database& db, Dialogs& dialogs, const QDate& from, const QDate& to);
