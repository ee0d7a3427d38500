/*
 * Fills in row values in memory and leaves the writing to others. The laststatno of the account
 * and the statno of its opening statement are both 1 and must stay in step.
 */
#include "data/account_defaults.h"

Bank newAccountDefaults(int bankno) {
    Bank b;
    b.bankno = bankno;
    b.zrostatbal = Money();
    b.statdays = 30;
    b.payday = 1;
    b.days2clear = 3;
    b.laststatno = 1;
    b.active = true;
    b.address1 = QStringLiteral("To be defined after Import");
    b.moneycode = QStringLiteral("GBP");
    b.usercd = 1;
    return b;
}

BankStat openingStatement(int bankno) {
    BankStat s;
    s.bankno = bankno;
    s.statno = 1;
    s.openingbal = Money();
    s.complete = false;
    return s;
}
