#include "cli/show_command.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "core/terminal_text.h"
#include "cli/text_table.h"
#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/show_queries.h"
#include "data/tallivar_error.h"

namespace {

using Table = TextTable;

QString date(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// The table takes headings, then one flag per heading that is true for number columns, then rows.
// All three are matched by position, so a new column needs a change in each. The account filter is
// applied here because accounts() takes no account, while the statement and transaction queries
// receive it as an argument.
Table accountsTable(ShowQueries& q, std::optional<int> only) {
    Table t{{"bankno", "bank_desc", "acctype", "descript", "opbal", "laststatno", "active"},
            {true, false, false, false, true, true, false},
            {}};
    for (const Bank& b : q.accounts()) {
        if (only && b.bankno != *only) continue;
        t.rows.push_back({QString::number(b.bankno), b.bank_desc, b.acctype, b.descript, b.opbal.toString(),
                          QString::number(b.laststatno), yesNo(b.active)});
    }
    return t;
}

// Reads the accounts once, so that naming the account of each statement needs no further query.
QHash<int, QString> accountNames(ShowQueries& q) {
    QHash<int, QString> names;
    for (const Bank& b : q.accounts()) names.insert(b.bankno, b.bank_desc);
    return names;
}

Table statementsTable(ShowQueries& q, std::optional<int> only) {
    const QHash<int, QString> names = accountNames(q);
    Table t{{"bankno", "account", "statno", "statdt", "statref", "openingbal", "complete"},
            {true, false, true, false, false, true, false},
            {}};
    for (const BankStat& s : q.statements(only))
        t.rows.push_back({QString::number(s.bankno), names.value(s.bankno), QString::number(s.statno),
                          date(s.statdt), s.statref, s.openingbal.toString(), yesNo(s.complete)});
    return t;
}

Table transactionsTable(ShowQueries& q, std::optional<int> only) {
    Table t{
        {"bankno", "statno", "transno", "cheqdt", "cheqno", "amount", "type", "paidto", "spenton", "cleared"},
        {true, true, true, false, false, true, false, false, false, false},
        {}};
    for (const Trans& r : q.transactions(only))
        t.rows.push_back({QString::number(r.bankno), QString::number(r.statno), QString::number(r.transno),
                          date(r.cheqdt), r.cheqno, r.amount.toString(),
                          r.xtype == QLatin1String("C") ? QStringLiteral("Credit") : QStringLiteral("Debit"),
                          r.paidto, r.spenton, r.cleared});
    return t;
}

// The category's codes from the top level down, joined as a QIF file writes them.
QString categoryPath(const ShowQueries::Category& c, const QHash<int, const ShowQueries::Category*>& byNo) {
    QStringList codes{c.code.catcd};
    int parent = c.dadno;
    // Six levels at most; a link back into the chain must not loop.
    for (int level = 1; level < 6 && parent != 0 && byNo.contains(parent) && parent != c.code.catno;
         ++level) {
        const ShowQueries::Category* p = byNo.value(parent);
        codes.prepend(p->code.catcd);
        parent = p->dadno;
    }
    return codes.join(QLatin1Char(':'));
}

Table categoriesTable(ShowQueries& q) {
    const std::vector<ShowQueries::Category> categories = q.categories();
    // The map holds pointers into the vector above, which must therefore outlive it and stay
    // unchanged. It is filled completely before the first path is built, because a parent may come
    // later in the list than its child. If two categories share a number, the later one is found.
    QHash<int, const ShowQueries::Category*> byNo;
    for (const auto& c : categories) byNo.insert(c.code.catno, &c);
    Table t{{"catno", "category", "catde", "inorex", "taxrelated"}, {true, false, false, false, false}, {}};
    for (const auto& c : categories)
        t.rows.push_back({QString::number(c.code.catno), categoryPath(c, byNo), c.code.catde, c.code.inorex,
                          c.code.taxrelated});
    return t;
}

Table tagsTable(ShowQueries& q) {
    Table t{{"tagnum", "tagcd", "tagde", "active"}, {true, false, false, false}, {}};
    for (const TagCode& c : q.tagCodes())
        t.rows.push_back({QString::number(c.tagnum), c.tagcd, c.tagde, yesNo(c.active)});
    return t;
}

// Any topic that is not matched falls through to tags, so the caller has to check the topic
// against showTopics() first. The account filter has no effect on categories and tags.
Table tableOf(const QString& topic, ShowQueries& q, std::optional<int> only) {
    if (topic == QLatin1String("accounts")) return accountsTable(q, only);
    if (topic == QLatin1String("statements")) return statementsTable(q, only);
    if (topic == QLatin1String("transactions")) return transactionsTable(q, only);
    if (topic == QLatin1String("categories")) return categoriesTable(q);
    return tagsTable(q);
}

void printErr(const QString& text) {
    std::fprintf(stderr, "bs419 show: %s\n", terminalUtf8(text).constData());
}

}  // namespace

// A topic added here also needs a branch in tableOf, or it would print the tags.
const QStringList& showTopics() {
    static const QStringList topics = {"accounts", "statements", "transactions", "categories", "tags"};
    return topics;
}

// These are the topics whose builders in tableOf receive the account number.
const QStringList& accountTopics() {
    static const QStringList topics = {"accounts", "statements", "transactions"};
    return topics;
}

int runShowCommand(const Host& host, const ShowOptions& options) {
    const QString folder = host.dataFolder();
    // No database yet is a refusal of its own, not an unexpected error.
    if (!host.isServerDataFolder() && !QFileInfo::exists(QDir(folder).filePath(Database::FileName))) {
        printErr(QStringLiteral("There is no database in %1 (bs419 init creates one)").arg(folder));
        return ExitCode::Refused;
    }
    try {
        // Read-only: show never writes, so it also reads a database on read-only media.
        const std::unique_ptr<Database> db =
            Database::open(folder, host.dataFolderKind(), Database::Mode::ReadOnly);
        std::optional<int> only;
        if (!options.account.isEmpty()) {
            const std::optional<Bank> bank = Bookkeeping(*db).bankByName(options.account);
            if (!bank) {
                printErr(QStringLiteral("No account named \"%1\" in %2").arg(options.account, folder));
                return ExitCode::Refused;
            }
            only = bank->bankno;
        }
        ShowQueries queries(*db);
        const Table table = tableOf(options.topic, queries, only);
        const QByteArray out = terminalUtf8(options.csv ? asCsv(table) : asText(table));
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    } catch (const TallivarError& e) {
        printErr(QStringLiteral("Error %1: %2").arg(e.number()).arg(e.message()));
        return ExitCode::Unexpected;
    }
    return ExitCode::Done;
}
