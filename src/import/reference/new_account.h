#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/money.h"
#include "data/rows.h"

class Bookkeeping;
class Database;
struct QifBank;

// Writing a new bank account into banks with its opening statement in bankstat: the Accounts
// step's Import does it for every staged account of a file, and `bs419 account add` for one
// account named on the command line, so that both write the same rows.

// The banks row of a staged account: the suite's defaults and the values the file gave.
Bank newBankRow(const QifBank& staged, bool mainbank);

// Appends the banks row and statement 1 of the account; returns the banks record number.
// The caller holds the transaction that keeps the two rows together.
qint64 writeNewAccount(Bookkeeping& books, const QifBank& staged, bool mainbank);

// The account types of a Quicken account list (its T lines), as Quicken spells them.
const QStringList& accountTypeWords();

// An account as a person names it, in place of an account list block.
struct NamedAccount {
    QString name;
    QString acctype = QStringLiteral("Bank");
    // The balance the account list's "$" line gives, and the date its "/" line gives.
    std::optional<Money> statbal;
    QDate statbaldt;
};

struct AddedAccount {
    std::optional<Bank> bank;  // the row written; empty when refused
    QString refusal;           // why nothing was written
};

// Adds the account to the data folder's bookkeeping tables, holding banks and bankstat for the
// write. Refuses an empty name, a name longer than the forty characters of bank_desc and a name
// that banks holds already in any letter case. Throws TallivarError when the tables are in use
// (1705) or cannot be written.
AddedAccount addNamedAccount(Database& db, const NamedAccount& account);
