#include "import/reference/new_account.h"
#include "import/field_widths.h"

#include <algorithm>

#include "data/account_defaults.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/holds.h"
#include "import/staging/staging.h"

namespace {

constexpr int NameWidth = fieldsize2;  // bank_desc

// An empty table gives 1; accounts 1, 2 and 7 give 8, so gaps in the numbering are not filled.
int nextBankno(Bookkeeping& books) {
    // As the staging workspace counts: the highest number of a live account, plus one.
    int highest = 0;
    for (const Bank& b : books.liveRows<Bank>()) highest = std::max(highest, b.bankno);
    return highest + 1;
}

// Returns the text to show, or an empty string when the name may be used. The name must come
// trimmed, since isEmpty does not catch one made of blanks.
QString refusalOf(Bookkeeping& books, const QString& name) {
    if (name.isEmpty()) return QStringLiteral("An account needs a name");
    if (name.size() > NameWidth)
        return QStringLiteral("The account name \"%1\" is %2 characters long; Tallivar allows at most %3")
            .arg(name)
            .arg(name.size())
            .arg(NameWidth);
    // The message quotes the stored spelling, which may differ in letter case from the name asked
    // for.
    if (const std::optional<Bank> existing = books.bankByName(name))
        return QStringLiteral("An account named \"%1\" exists already (account %2)")
            .arg(existing->bank_desc)
            .arg(existing->bankno);
    return {};
}

}  // namespace

Bank newBankRow(const QifBank& staged, bool mainbank) {
    Bank b = newAccountDefaults(staged.bankno);
    b.bank_desc = staged.bank_desc.trimmed();
    // Longer texts are cut here without a message; only the name's length is checked, in
    // refusalOf.
    b.acctype = staged.acctype.left(10);
    b.descript = staged.descript.left(40);
    b.credlimit = staged.credlimit;
    b.statbaldt = staged.statbaldt;
    b.statbal = staged.statbal;
    b.opbal = staged.opbal;
    b.mainbank = mainbank;
    return b;
}

qint64 writeNewAccount(Bookkeeping& books, const QifBank& staged, bool mainbank) {
    const qint64 recno = books.add(newBankRow(staged, mainbank));
    books.add(openingStatement(staged.bankno));
    return recno;
}

const QStringList& accountTypeWords() {
    static const QStringList words = {"Bank", "CCard", "Cash", "Oth A", "Oth L"};
    return words;
}

AddedAccount addNamedAccount(Database& db, const NamedAccount& account) {
    TableHolds holds(db.folder());
    holds.holdAll({QStringLiteral("banks"), QStringLiteral("bankstat")}, HoldMode::Exclusive);
    Bookkeeping books(db);
    const QString name = account.name.trimmed();
    if (QString refusal = refusalOf(books, name); !refusal.isEmpty()) return {std::nullopt, refusal};

    QifBank staged;
    staged.bankno = nextBankno(books);
    staged.bank_desc = name;
    staged.acctype = account.acctype;
    staged.statbal = account.statbal.value_or(Money());
    staged.statbaldt = account.statbaldt;
    Transaction tx(db);
    // mainbank as the Accounts step sets it: only for the first account of an empty table.
    const bool mainbank = db.rawCount(QStringLiteral("banks")) == 0;
    writeNewAccount(books, staged, mainbank);
    tx.commit();
    // Looked up again by number, so the caller gets the whole row, including the defaults that
    // newBankRow filled in.
    return {books.bankByNo(staged.bankno), {}};
}
