#pragma once

#include <QDate>

#include "data/money.h"

// A series of monthly payments: the first on the first date, each further one a number of months
// later on the first date's day of the month, or on the month's last day when the month is
// shorter (31 January, 29 February 2024, 31 March). Every date is taken from the first date, never
// from the payment before it, so a short month does not pull the later payments back.

// The date `monthsLater` months after the first date (any number of months, negative too).
QDate seriesDate(const QDate& first, int monthsLater);

// The date of the last of `payments` monthly payments (the first date itself for one payment).
QDate edate(const QDate& first, int payments);
// The same with `monthsBetween` months between payments; an invalid date for fewer than one.
QDate edate2(const QDate& first, int payments, int monthsBetween);

// The total of `payments` monthly payments: `amount` until the date of change, `newAmount` from
// it on; the first payment is the new amount when the change is on or before the first date.
// An empty date of change means the amount never changes.
Money etotal(const QDate& first, int payments, Money amount, Money newAmount, const QDate& changeDate);
// The same with `monthsBetween` months between payments, and the first payment always the amount;
// 0 for fewer than one month between payments.
Money etotal2(const QDate& first, int payments, Money amount, Money newAmount, const QDate& changeDate,
              int monthsBetween);
