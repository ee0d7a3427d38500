/*
 * Finds accounts by name and creates one for a transfer whose other side has none, with both sides
 * normalised alike so that a new name matches its lookup key.
 */
#include "data/transfer_accounts.h"

#include "data/account_defaults.h"
#include "data/bookkeeping.h"
#include "data/database.h"

QHash<QString, int> accountNumbersByName(Bookkeeping& db) {
    QHash<QString, int> byName;
    for (const Bank& b : db.liveRows<Bank>()) {
        const QString key = b.bank_desc.trimmed().toUpper();
        // QHash::insert() replaces the value of an existing key, so without this test the last
        // account of a name would win.
        if (!byName.contains(key)) byName.insert(key, b.bankno);
    }
    return byName;
}

Bank createTransferAccount(Bookkeeping& db, int bankno, const QString& name) {
    Bank bank = newAccountDefaults(bankno);
    bank.bank_desc = name.trimmed().toUpper();
    bank.descript = QStringLiteral("Found in a Transfer");

    Transaction tx(db.database());
    bank.recno = db.add(bank);
    db.add(openingStatement(bankno));
    tx.commit();
    return bank;
}
