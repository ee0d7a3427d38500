/*
 * Computes dates and totals of payment series. seriesDate does the month arithmetic; edate and
 * edate2 use it for the last date, and total uses it to decide which amount applies to a payment.
 * The two public totals differ in how they price the first payment, which they pass to total ready
 * made.
 */
#include "library/payment_series.h"

#include <algorithm>

#include "library/month_end.h"

namespace {

// Floor division, so that months before January fall into the year before.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

Money paymentOn(const QDate& date, Money amount, Money newAmount, const QDate& changeDate) {
    return changeDate.isValid() && date >= changeDate ? newAmount : amount;
}

Money total(const QDate& first, int payments, Money amount, Money newAmount, const QDate& changeDate,
            int monthsBetween, Money firstPayment) {
    if (!first.isValid() || payments < 1) return {};
    Money sum = firstPayment;
    // Starts at 1 because payment 0 is already in the sum as firstPayment.
    for (int k = 1; k < payments; ++k)
        sum += paymentOn(seriesDate(first, k * monthsBetween), amount, newAmount, changeDate);
    return sum;
}

}  // namespace

QDate seriesDate(const QDate& first, int monthsLater) {
    if (!first.isValid()) return {};
    // Counts months from 0 for January. From 31 January 2024, one month later gives index 1, so
    // February, cut to the 29th; one month earlier gives index -1, so year 2023 and month -1 + 12
    // + 1 = 12.
    const int monthIndex = first.month() - 1 + monthsLater;
    const int year = first.year() + floorDiv(monthIndex, 12);
    const int month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    const MonthEnd end = monthEnd(year, month);
    return QDate(year, month, std::min(first.day(), end.date.day()));
}

QDate edate(const QDate& first, int payments) { return edate2(first, payments, 1); }

QDate edate2(const QDate& first, int payments, int monthsBetween) {
    if (monthsBetween < 1) return {};
    // Three payments two months apart end (3 - 1) * 2 = 4 months after the first. No payments
    // gives the first date.
    return seriesDate(first, std::max(payments - 1, 0) * monthsBetween);
}

Money etotal(const QDate& first, int payments, Money amount, Money newAmount, const QDate& changeDate) {
    const Money firstPayment = changeDate.isValid() && changeDate <= first ? newAmount : amount;
    return total(first, payments, amount, newAmount, changeDate, 1, firstPayment);
}

Money etotal2(const QDate& first, int payments, Money amount, Money newAmount, const QDate& changeDate,
              int monthsBetween) {
    if (monthsBetween < 1) return {};
    // With payments of 10 changing to 12 before the first date, three payments total 10 + 12 + 12
    // = 34 here, but 36 in etotal.
    return total(first, payments, amount, newAmount, changeDate, monthsBetween, amount);
}
