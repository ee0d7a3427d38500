#include "data/transfer_accounts.h"

#include "data/bookkeeping.h"
#include "data/database.h"

QHash<QString, int> accountNumbersByName(Bookkeeping& db) {
    QHash<QString, int> byName;
    for (const Bank& b : db.liveRows<Bank>()) {
        const QString key = b.bank_desc.trimmed().toUpper();
        if (!byName.contains(key)) byName.insert(key, b.bankno);
    }
    return byName;
}

Bank createTransferAccount(Bookkeeping& db, int bankno, const QString& name) {
    Bank bank;
    bank.bankno = bankno;
    bank.bank_desc = name.trimmed().toUpper();
    bank.descript = QStringLiteral("Found in a Transfer");
    bank.zrostatbal = Money();
    bank.statdays = 30;
    bank.payday = 1;
    bank.days2clear = 3;
    bank.laststatno = 1;
    bank.active = true;
    bank.address1 = QStringLiteral("To be defined after Import");
    bank.moneycode = QStringLiteral("GBP");
    bank.usercd = 1;

    BankStat opening;
    opening.bankno = bankno;
    opening.statno = 1;
    opening.openingbal = Money();
    opening.complete = false;

    Transaction tx(db.database());
    bank.recno = db.add(bank);
    db.add(opening);
    tx.commit();
    return bank;
}
