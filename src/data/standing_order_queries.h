#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "data/database.h"
#include "data/money.h"

// A live row of STorders with the name of its account from banks.
struct StandingOrder {
    qint64 recno = 0;
    QString stono{};
    int bankno = 0;
    QString bank_desc{};  // empty when the account is missing
    QString paidto{};
    Money amount{};
    QString xtype{};
    int catno = 0;
    QString spenton{};
    bool suspended = false;
    int payincrem = 0;
    QDate firstdate{};
    int payments = 0;
    bool repeating = false;
};

// Every live standing order, in table order.
std::vector<StandingOrder> everyStandingOrder(Database& db);
