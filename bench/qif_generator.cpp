#include "qif_generator.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

// SplitMix64: tiny, fast, and its output is fixed by its definition, unlike the library
// distributions, whose results may differ between standard libraries.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1, without the bias of a modulo.
    std::uint64_t below(std::uint64_t n) {
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
    }
    qint64 between(qint64 lo, qint64 hi) { return lo + static_cast<qint64>(below(hi - lo + 1)); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[below(items.size())];
    }
    // An item chosen with the probability of its `weight` member.
    template <typename T>
    const T& pickWeighted(std::span<const T> items) {
        int total = 0;
        for (const T& item : items) total += item.weight;
        auto left = static_cast<int>(below(static_cast<std::uint64_t>(total)));
        for (const T& item : items) {
            if (left < item.weight) return item;
            left -= item.weight;
        }
        return items.back();
    }

private:
    std::uint64_t state_;
};

// ---- The reference lists: a household with a little business, as Quicken ships them ----

struct CategoryDef {
    // A colon separates a category from its subcategory, to any depth. The payee tables and the
    // split methods refer to this text.
    const char* path;
    const char* description;  // begins with a letter, so no date detection ever reads it
    bool income;
    bool taxRelated;
    const char* budget;       // B line, nullptr for none
    // Holds the whole line including its R, unlike budget, to which the writer adds the B.
    const char* taxSchedule;  // R line, nullptr for none
};

// Each parent stands before its subcategories, and the categories used by the payee tables, the
// baskets and the split methods are all listed here. A new payee with a new category needs an
// entry here too, or the file would use a category its own list does not define.
constexpr CategoryDef Categories[] = {
    {"Auto", "Automobile Expenses", false, false, nullptr, nullptr},
    {"Auto:Fuel", "Auto Fuel", false, false, "180.00", nullptr},
    {"Auto:Insurance", "Auto Insurance", false, false, nullptr, nullptr},
    {"Auto:Service", "Auto Service", false, false, nullptr, nullptr},
    {"Auto:Service:Tyres", "Tyres and wheels", false, false, nullptr, nullptr},
    {"Bank Chrg", "Bank Charge", false, false, "15.00", nullptr},
    {"Bonus", "Bonus Income", true, true, nullptr, "R460"},
    {"Charity", "Charitable Donations", false, true, nullptr, "R280"},
    {"Childcare", "Childcare Expense", false, false, "1,200.00", nullptr},
    {"Clothing", "Clothing", false, false, "150.00", nullptr},
    {"Dining", "Dining Out", false, false, "200.00", nullptr},
    {"Div Income", "Dividend Income", true, true, nullptr, "R286"},
    {"Education", "Education", false, false, nullptr, nullptr},
    {"Entertain", "Entertainment", false, false, "120.00", nullptr},
    {"Food", "Food", false, false, nullptr, nullptr},
    {"Food:Dining", "Dining Out", false, false, "250.00", nullptr},
    {"Food:Groceries", "Groceries", false, false, "600.00", nullptr},
    {"Gift Received", "Gift Received", true, false, nullptr, nullptr},
    {"Gifts", "Gift Expenses", false, false, nullptr, nullptr},
    {"Household", "Household Misc. Exp", false, false, "300.00", nullptr},
    {"Housing", "Housing", false, false, nullptr, nullptr},
    {"Housing:Mortgage Int", "Mortgage Interest Exp", false, true, nullptr, "R294"},
    {"Housing:Rent", "Rent", false, false, "1,450.00", nullptr},
    {"Housing:Repairs", "Home Repair & Maint.", false, false, nullptr, nullptr},
    {"Insurance", "Insurance", false, false, nullptr, nullptr},
    {"Insurance:Health", "Health Insurance", false, true, nullptr, nullptr},
    {"Insurance:Life", "Life Insurance", false, false, nullptr, nullptr},
    {"Int Inc", "Interest Income", true, true, nullptr, "R287"},
    {"Medical", "Medical & Dental", false, true, nullptr, "R273"},
    {"Medical:Doctor", "Doctor & Dental Visits", false, true, nullptr, nullptr},
    {"Medical:Prescriptions", "Prescriptions", false, true, nullptr, nullptr},
    {"Misc", "Miscellaneous", false, false, nullptr, nullptr},
    {"Other Inc", "Other Income", true, true, nullptr, nullptr},
    {"Salary", "Salary Income", true, true, nullptr, "R458"},
    {"Subscriptions", "Subscriptions", false, false, "45.00", nullptr},
    {"Tax", "Taxes", false, true, nullptr, nullptr},
    {"Tax:Fed", "Federal Tax", false, true, nullptr, "R256"},
    {"Tax:Soc Sec", "Soc Sec Tax", false, true, nullptr, "R462"},
    {"Tax:State", "State Tax", false, true, nullptr, "R522"},
    {"Telephone", "Telephone Expense", false, false, "85.00", nullptr},
    {"Travel", "Travel", false, false, nullptr, nullptr},
    {"Travel:Airfare", "Air travel", false, false, nullptr, nullptr},
    {"Travel:Lodging", "Hotels and lodging", false, false, nullptr, nullptr},
    {"Utilities", "Water, Gas, Electric", false, false, nullptr, nullptr},
    {"Utilities:Gas & Electric", "Gas and Electricity", false, false, "140.00", nullptr},
    {"Utilities:Internet", "Internet Service", false, false, nullptr, nullptr},
    {"Utilities:Water", "Water", false, false, nullptr, nullptr},
};

struct ClassDef {
    const char* name;
    const char* description;
    // Relative, not a percentage: with a total of 13, a weight of 6 is chosen in about 6 of 13
    // draws.
    int weight;
};

// The names must not contain a slash, because withClass puts one between category and class. The
// name Business is also written out in businessTrip.
constexpr ClassDef Classes[] = {
    {"Business", "Business expenses", 6},
    {"Personal", "Personal", 3},
    {"Rental Property", "Flat on Station Road", 2},
    {"Home Office", "Home office share", 1},
    {"Holiday", nullptr, 1},  // a class without description, as people leave them
};

struct AccountDef {
    const char* name;  // nullptr: the account whose transactions the file carries
    const char* type;
    const char* description;
    const char* creditLimit;  // L line
    // Written as it stands, with or without thousands commas. When it is set, a date line goes
    // before it.
    const char* balance;      // $ line
};

// The accounts named in Transfers and the [Mortgage] split of mortgage() must appear here, so that
// each transfer has an account to go to.
constexpr AccountDef Accounts[] = {
    {nullptr, "Bank", "High Street current account", nullptr, nullptr},
    {"Savings", "Bank", "Instant access savings", nullptr, "12,500.00"},
    {"Visa Card", "CCard", "Credit card", "5,000.00", nullptr},
    {"Petty Cash", "Cash", nullptr, nullptr, "150.00"},
    {"Mortgage", "Oth L", "Home loan", nullptr, nullptr},
    {"House", "Oth A", "Home value", nullptr, "245000.00"},
};

// How the N line of a transaction reads.
enum class Reference { None, Cheque, Atm, Eft, Deposit };

struct PayeeDef {
    const char* payee;
    const char* category;
    qint64 minCents;
    qint64 maxCents;
    int weight;
    Reference reference;
};

constexpr PayeeDef DebitPayees[] = {
    {"Tesco Stores", "Food:Groceries", 850, 26000, 14, Reference::None},
    {"Sainsbury's", "Food:Groceries", 620, 18500, 10, Reference::None},
    {"Whole Foods Market", "Food:Groceries", 1200, 32000, 6, Reference::None},
    {"Trader Joe's", "Food:Groceries", 900, 15000, 5, Reference::None},
    {"Starbucks", "Food:Dining", 320, 1850, 8, Reference::None},
    {"Pizza Express", "Food:Dining", 1800, 9500, 4, Reference::None},
    {"The Red Lion", "Food:Dining", 1200, 12000, 4, Reference::None},
    {"Olive Garden", "Dining", 2200, 14000, 3, Reference::None},
    {"Shell", "Auto:Fuel", 2000, 9500, 7, Reference::None},
    {"BP Service Station", "Auto:Fuel", 1800, 8800, 5, Reference::None},
    {"Chevron", "Auto:Fuel", 2500, 9000, 4, Reference::None},
    {"Kwik Fit", "Auto:Service", 4500, 90000, 1, Reference::Cheque},
    {"Halfords", "Auto:Service:Tyres", 6000, 48000, 1, Reference::None},
    {"State Farm Insurance", "Auto:Insurance", 40000, 160000, 1, Reference::Cheque},
    {"British Gas", "Utilities:Gas & Electric", 4000, 32000, 2, Reference::Eft},
    {"Pacific Gas & Electric", "Utilities:Gas & Electric", 3500, 28000, 2, Reference::Cheque},
    {"Thames Water", "Utilities:Water", 1800, 9000, 1, Reference::Eft},
    {"Comcast", "Utilities:Internet", 3999, 12999, 2, Reference::Eft},
    {"Verizon Wireless", "Telephone", 2500, 18000, 2, Reference::Cheque},
    {"Marks & Spencer", "Clothing", 1500, 35000, 3, Reference::None},
    {"Gap", "Clothing", 1999, 22000, 2, Reference::None},
    {"Dr. Patel", "Medical:Doctor", 2500, 45000, 1, Reference::Cheque},
    {"Boots Pharmacy", "Medical:Prescriptions", 450, 6500, 2, Reference::None},
    {"IKEA", "Household", 1500, 180000, 2, Reference::None},
    {"Home Depot", "Housing:Repairs", 1200, 250000, 2, Reference::None},
    {"Oxfam", "Charity", 500, 25000, 1, Reference::Cheque},
    {"Odeon Cinema", "Entertain", 900, 4800, 2, Reference::None},
    {"Netflix", "Subscriptions", 799, 1599, 2, Reference::Eft},
    {"The Times", "Subscriptions", 1500, 32000, 1, Reference::None},
    {"Service Charge", "Bank Chrg", 200, 2500, 1, Reference::None},
    {"British Airways", "Travel:Airfare", 12000, 240000, 1, Reference::None},
    {"Hilton Hotels", "Travel:Lodging", 9000, 150000, 1, Reference::None},
    {"Aviva", "Insurance:Life", 2500, 12000, 1, Reference::Eft},
    {"Little Stars Nursery", "Childcare", 25000, 120000, 1, Reference::Cheque},
    {"Open University", "Education", 15000, 190000, 1, Reference::Cheque},
    {"Amazon", "Misc", 499, 25000, 4, Reference::None},
    {"Toys R Us", "Gifts", 999, 15000, 1, Reference::None},
    {"Station Road Lettings", "Housing:Rent", 65000, 240000, 1, Reference::Cheque},
    {"Internal Revenue Service", "Tax:Fed", 10000, 500000, 1, Reference::Cheque},
};

// The same fields as for the debits, but these amounts stay positive. A tax refund uses the
// expense category Tax:Fed, so a category's kind does not settle the sign of an amount.
constexpr PayeeDef CreditPayees[] = {
    {"Interest Earned", "Int Inc", 5, 4500, 3, Reference::None},
    {"Dividend Reinvest", "Div Income", 1500, 85000, 1, Reference::Deposit},
    {"Acme Corp Bonus", "Bonus", 50000, 600000, 1, Reference::Deposit},
    {"Birthday gift", "Gift Received", 1000, 20000, 1, Reference::Deposit},
    {"Tax Refund", "Tax:Fed", 2000, 150000, 1, Reference::Deposit},
    {"eBay sale", "Other Inc", 500, 45000, 1, Reference::Deposit},
};

// Payees written in the Windows code page when the file is to be "ANSI", as Quicken writes it.
constexpr PayeeDef AnsiPayees[] = {
    {"Caf\xE9 Rouge", "Food:Dining", 1200, 6500, 3, Reference::None},
    {"Cr\xEApes & Co", "Food:Dining", 600, 2400, 1, Reference::None},
};

struct TransferDef {
    const char* payee;
    // The bare account name; simpleTransfer adds the brackets that mark a transfer in the L line.
    const char* account;
    // True when the money comes into the generated account, which makes the amount positive.
    bool credit;
    qint64 minCents;
    qint64 maxCents;
    int weight;
    Reference reference;
};

constexpr TransferDef Transfers[] = {
    {"Transfer to Savings", "Savings", false, 5000, 250000, 4, Reference::None},
    {"Transfer from Savings", "Savings", true, 5000, 150000, 2, Reference::None},
    {"Visa Card payment", "Visa Card", false, 2000, 300000, 3, Reference::Eft},
    {"Cash withdrawal", "Petty Cash", false, 2000, 30000, 3, Reference::Atm},
};

constexpr const char* Memos[] = {
    "Weekly shop",  "Birthday present", "Monthly bill",   "Direct debit", "Standing order",
    "Reimbursable", "Paid by cheque",   "Annual renewal", "See receipt",  "Shared with Sam",
};

constexpr const char* BasketCategories[] = {
    "Food:Groceries", "Household", "Clothing", "Auto:Fuel", "Gifts", "Medical:Prescriptions",
};

constexpr const char* BasketMemos[] = {"Bulk buy", "Paper goods", "School uniform", "Pharmacy counter"};

constexpr const char* Streets[] = {"High Street", "Station Road", "Church Lane", "Main Street",
                                   "Park Avenue"};
constexpr const char* Towns[] = {"Reading", "Springfield", "Oxford", "Portland", "Bristol"};

// Turns a table into a span with its element type and length known. The templates of Random cannot
// deduce T from a plain array, so the tables are passed through here.
template <typename T, std::size_t N>
constexpr std::span<const T> all(const T (&items)[N]) {
    return std::span<const T>(items, N);
}

// ---- Writing ----

class QifWriter {
public:
    // A threshold, not a limit: the buffer is handed on once it has reached this size at the end
    // of a record, so a chunk is usually a little larger.
    static constexpr std::size_t ChunkBytes = 1 << 20;

    // Keeps a reference to the callback, which must therefore outlive the writer. The extra 4096
    // bytes leave room for the record that crosses the threshold without the buffer having to
    // grow.
    QifWriter(const std::function<void(QByteArrayView)>& write, bool crlf) : write_(write), crlf_(crlf) {
        buffer_.reserve(ChunkBytes + 4096);
    }

    void line(std::string_view text) {
        buffer_.append(text);
        endLine();
    }
    void line(char flag, std::string_view value) {
        buffer_.push_back(flag);
        buffer_.append(value);
        endLine();
    }
    // Hands the buffer on between records, never inside one, so chunks end on a record's end.
    void recordDone() {
        if (buffer_.size() >= ChunkBytes) flush();
    }
    // Must be called once more after the last record, since whatever is below the threshold is
    // still in the buffer then. An empty buffer does not call the callback.
    void flush() {
        if (buffer_.empty()) return;
        bytes_ += static_cast<qint64>(buffer_.size());
        // The view points into the buffer, which is cleared right afterwards, so the callback has
        // to use or copy the bytes before it returns.
        write_(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
        buffer_.clear();
    }
    // Counts only what has been flushed, so it is complete after the last flush; lines() counts
    // each line as it is added.
    qint64 bytes() const { return bytes_; }
    qint64 lines() const { return lines_; }

private:
    void endLine() {
        if (crlf_) buffer_.push_back('\r');
        buffer_.push_back('\n');
        ++lines_;
    }

    // A reference, not a copy; see the constructor for what that asks of the caller.
    const std::function<void(QByteArrayView)>& write_;
    bool crlf_;
    std::string buffer_;
    qint64 bytes_ = 0;
    qint64 lines_ = 0;
};

// Quicken writes thousands commas in every amount of four digits or more: -1,234.56.
std::string formatMoney(qint64 cents) {
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    // Pads to three digits so that there is always a whole part: 5 cents become 005 and then 0.05.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 2);
    // Works from the right, so that a comma already inserted does not shift the places still to
    // come: 1234567 becomes 1234,567 and then 1,234,567. The index is signed because it starts
    // below zero for one or two digits, and the loop must then not run at all.
    for (auto i = static_cast<std::ptrdiff_t>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), 1, ',');
    return (cents < 0 ? "-" : "") + whole + '.' + digits.substr(digits.size() - 2);
}

std::string formatDate(const QDate& date, QifDateLayout layout) {
    const int y = date.year(), m = date.month(), d = date.day();
    char text[16];
    switch (layout) {
        case QifDateLayout::MonthDayYear4:
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
            break;
        case QifDateLayout::DayMonthYear2:
            std::snprintf(text, sizeof text, "%02d/%02d/%02d", d, m, y % 100);
            break;
        case QifDateLayout::QuickenApostrophe:
            std::snprintf(text, sizeof text, "%2d/%2d%c%02d", m, d, y >= 2000 ? '\'' : '/', y % 100);
            break;
        case QifDateLayout::YearMonthDay4:
            std::snprintf(text, sizeof text, "%04d/%02d/%02d", y, m, d);
            break;
        case QifDateLayout::MonthDayYearDashes:
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", m, d, y % 100);
            break;
    }
    return text;
}

// The apostrophe layout counts as two-digit too, so validateOptions holds it to the same range of
// years.
bool hasTwoDigitYear(QifDateLayout layout) {
    return layout != QifDateLayout::MonthDayYear4 && layout != QifDateLayout::YearMonthDay4;
}

// Default span: about three transactions a day, from a month up to twenty years.
int spanDaysFor(const GeneratorOptions& options) {
    // 0 stands for the default. Negative values would also get it, but validateOptions turns them
    // away before it calls this.
    if (options.spanDays > 0) return options.spanDays;
    // 3000 transactions give 1000 days; 60 would give 20 and are raised to 30; 30000 would give
    // 10000 and are cut to 7300.
    return std::clamp(options.transactions / 3, 30, 7300);
}

void writeCategoryList(QifWriter& out) {
    out.line("!Type:Cat");
    for (const CategoryDef& c : Categories) {
        out.line('N', c.path);
        out.line('D', c.description);
        if (c.taxRelated) out.line("T");
        // Passed without a flag, because the text already begins with R.
        if (c.taxSchedule) out.line(c.taxSchedule);
        out.line(c.income ? "I" : "E");
        if (c.budget) out.line('B', c.budget);
        out.line("^");
    }
}

void writeClassList(QifWriter& out) {
    out.line("!Type:Class");
    for (const ClassDef& c : Classes) {
        out.line('N', c.name);
        // A null pointer must not reach line(), which would build a string_view from it; hence the
        // test here and those on the optional fields of the other lists.
        if (c.description) out.line('D', c.description);
        out.line("^");
    }
}

void writeAccountList(QifWriter& out, const std::string& accountName, const std::string& listDate) {
    out.line("!Option:AutoSwitch");
    for (const AccountDef& a : Accounts) {
        out.line("!Account");
        // The entry without a name stands for the generated account and takes the name from the
        // options.
        out.line('N', a.name ? std::string(a.name) : accountName);
        out.line('T', a.type);
        if (a.description) out.line('D', a.description);
        if (a.creditLimit) out.line('L', a.creditLimit);
        if (a.balance) {
            // The date belongs to the balance on the next line, so the two are written together or
            // not at all.
            out.line('/', listDate);
            out.line('$', a.balance);
        }
        out.line("^");
    }
    out.line("!Clear:AutoSwitch");
    // The account whose transactions follow, as Quicken names it before its section.
    out.line("!Account");
    // Names the generated account a second time. This record and the !Type:Bank line after it must
    // come last, because the transactions follow them directly.
    out.line('N', accountName);
    out.line("TBank");
    out.line("^");
    out.line("!Type:Bank");
}

struct Split {
    std::string category;  // category text, a transfer in brackets, or either with "/class"
    std::string memo;
    qint64 cents;  // signed as Quicken writes it: negative in a debit's direction
};

struct Transaction {
    std::string date;
    qint64 cents = 0;  // signed: negative is a payment
    char cleared = 0;  // '*', 'X' or 0 for not cleared
    std::string reference;
    std::string payee;
    std::string memo;
    std::vector<std::string> address;
    std::string category;  // the L line
    std::vector<Split> splits;
};

void writeTransaction(QifWriter& out, const Transaction& t, bool uLines) {
    out.line('D', t.date);
    const std::string amount = formatMoney(t.cents);
    // The U line repeats the amount of the T line exactly; the option only decides whether it is
    // there.
    if (uLines) out.line('U', amount);
    out.line('T', amount);
    if (t.cleared) out.line('C', std::string_view(&t.cleared, 1));
    if (!t.reference.empty()) out.line('N', t.reference);
    if (!t.payee.empty()) out.line('P', t.payee);
    if (!t.memo.empty()) out.line('M', t.memo);
    for (const std::string& a : t.address) out.line('A', a);
    if (!t.category.empty()) out.line('L', t.category);
    // Each S line opens a new split, and the E and $ lines after it belong to that split, so their
    // order matters.
    for (const Split& s : t.splits) {
        out.line('S', s.category);
        if (!s.memo.empty()) out.line('E', s.memo);
        out.line('$', formatMoney(s.cents));
    }
    out.line("^");
    // The only place where a chunk can end before the final flush. The lists written earlier stay
    // in the buffer until the first transaction is done.
    out.recordDone();
}

// Draws the transactions one by one; the draws happen in a fixed order, so a seed always
// gives the same file.
class TransactionSource {
public:
    // The options are kept by reference and must outlive the source. Two sources with equal
    // options return the same transactions if they are called in the same order.
    explicit TransactionSource(const GeneratorOptions& options)
        : options_(options), random_(options.seed), accountName_(options.accountName.toStdString()) {}

    // Takes one draw, so it must be called once, before the first next(), to keep a seed's file
    // the same. The account's own name in brackets marks the record as an opening balance; it is
    // not counted as a transfer in the summary.
    Transaction openingBalance(const std::string& date) {
        Transaction t;
        t.date = date;
        t.cents = random_.between(10000, 500000);
        t.cleared = 'X';
        t.payee = "Opening Balance";
        t.category = '[' + accountName_ + ']';
        return t;
    }

    // The transaction at `index` (1-based after the opening balance) of `count` records.
    Transaction next(const std::string& date, qint64 index, qint64 count, GeneratedFileSummary& summary) {
        Transaction t;
        t.date = date;
        // One draw picks among three shapes along the line from 0 to 1. With a transfer share of
        // 0.1 and a split share of 0.2, a draw below 0.1 is a transfer, one below 0.3 a split and
        // the rest are simple.
        const double kind = random_.unit();
        if (kind < options_.transferShare) {
            simpleTransfer(t);
            ++summary.transfers;
        } else if (kind < options_.transferShare + options_.splitShare) {
            split(t);
            ++summary.splitTransactions;
            // A mortgage payment has a split in brackets, so it counts both as a split and as a
            // transfer.
            if (hasTransfer(t)) ++summary.transfers;
        } else {
            simple(t);
        }
        if (hasClass(t)) ++summary.classedTransactions;
        // Drawn last, after the draws that fill in the record.
        t.cleared = clearedMark(index, count);
        return t;
    }

private:
    static bool hasTransfer(const Transaction& t) {
        return std::any_of(t.splits.begin(), t.splits.end(),
                           [](const Split& s) { return s.category.starts_with('['); });
    }
    static bool hasClass(const Transaction& t) {
        // A slash is enough to tell a class, because no category or account in the tables contains
        // one.
        if (t.category.find('/') != std::string::npos) return true;
        return std::any_of(t.splits.begin(), t.splits.end(),
                           [](const Split& s) { return s.category.find('/') != std::string::npos; });
    }

    // Old transactions are reconciled, the last few weeks' still open or only cleared.
    char clearedMark(qint64 index, qint64 count) {
        // The last hundredth of the records counts as recent, but at least five: with 1000 records
        // the limit is 990, so indexes 991 to 999 are recent.
        const bool recent = index > count - std::max<qint64>(count / 100, 5);
        const double r = random_.unit();
        if (recent) return r < 0.4 ? '*' : 0;
        // One draw serves both limits: 88 percent reconciled, 8 percent cleared and 4 percent
        // still open.
        return r < 0.88 ? 'X' : r < 0.96 ? '*' : 0;
    }

    qint64 amountBetween(qint64 minCents, qint64 maxCents) {
        const qint64 cents = random_.between(minCents, maxCents);
        // Bills and cash often come in whole units.
        if (cents >= 1000 && random_.chance(0.2)) return cents / 100 * 100;
        return cents;
    }

    std::string withClass(std::string category) {
        // The chance is drawn even when no class follows; the second draw, for the class itself,
        // happens only when one is added.
        if (random_.chance(options_.classShare))
            category += std::string("/") + random_.pickWeighted(all(Classes)).name;
        return category;
    }

    std::string memo() {
        if (!random_.chance(0.2)) return {};
        if (random_.chance(0.25)) return "Invoice " + std::to_string(random_.between(1000, 99999));
        return random_.pick(all(Memos));
    }

    std::string reference(Reference kind) {
        switch (kind) {
            case Reference::Cheque:
                if (random_.chance(0.6)) return std::to_string(nextCheque_++);
                return random_.chance(0.5) ? "EFT" : std::string();
            case Reference::Atm:
                return "ATM";
            case Reference::Eft:
                return "EFT";
            case Reference::Deposit:
                return "DEP";
            case Reference::None:
                break;
        }
        return {};
    }

    // A cheque sometimes carries the payee's address, as printed cheques do.
    void maybeAddress(Transaction& t) {
        // A first character that is a digit marks a numbered cheque; EFT, DEP and ATM begin with
        // letters. The cast is needed because isdigit is undefined for negative char values.
        if (t.reference.empty() || !std::isdigit(static_cast<unsigned char>(t.reference[0]))) return;
        if (!random_.chance(0.3)) return;
        t.address.push_back(std::to_string(random_.between(1, 240)) + ' ' + random_.pick(all(Streets)));
        t.address.push_back(random_.pick(all(Towns)));
    }

    void simple(Transaction& t) {
        const bool credit = random_.chance(0.1);
        // The tests stand in this order so that the chance is drawn only for debits with the
        // option set. Switching the option on therefore changes the draws that follow, not just
        // some of the payees.
        const bool ansi = options_.windows1252Text && !credit && random_.chance(0.02);
        const PayeeDef& p = random_.pickWeighted(credit ? all(CreditPayees)
                                                 : ansi ? all(AnsiPayees)
                                                        : all(DebitPayees));
        const qint64 cents = amountBetween(p.minCents, p.maxCents);
        t.cents = credit ? cents : -cents;
        t.reference = reference(p.reference);
        t.payee = p.payee;
        t.memo = memo();
        // Must come after the reference is set, because it decides by that.
        maybeAddress(t);
        t.category = withClass(p.category);
    }

    void simpleTransfer(Transaction& t) {
        const TransferDef& x = random_.pickWeighted(all(Transfers));
        qint64 cents = amountBetween(x.minCents, x.maxCents);
        // Machines pay out in tens: 2750 cents become 2000. The lower bound of 1000 keeps a small
        // amount from being rounded down to nothing.
        if (x.reference == Reference::Atm) cents = std::max<qint64>(cents / 1000 * 1000, 1000);
        t.cents = x.credit ? cents : -cents;
        t.reference = reference(x.reference);
        t.payee = x.payee;
        t.memo = memo();
        t.category = std::string("[") + x.account + ']';
    }

    void split(Transaction& t) {
        const int kind = static_cast<int>(random_.below(10));
        if (kind < 3)
            payroll(t);
        else if (kind < 5)
            mortgage(t);
        else if (kind < 8)
            basket(t);
        else if (kind < 9)
            businessTrip(t);
        else
            purchaseWithReturn(t);
        // Quicken repeats the first split's category on the L line.
        t.category = t.splits.front().category;
        for (const Split& s : t.splits) t.cents += s.cents;
    }

    // A pay slip: the gross pay and what was kept back from it.
    void payroll(Transaction& t) {
        t.payee = "Acme Corp Payroll";
        t.reference = "DEP";
        const qint64 gross = random_.between(180000, 620000);
        t.splits.push_back({withClass("Salary"), {}, gross});
        // Deductions are a share of the gross pay in whole cents, rounded towards zero: 62 / 1000
        // of 300000 is 18600. Even at the highest rates and the lowest gross pay the net stays
        // positive, so a pay slip is a credit.
        t.splits.push_back({"Tax:Fed", {}, -gross * random_.between(15, 22) / 100});
        t.splits.push_back({"Tax:State", {}, -gross * random_.between(3, 6) / 100});
        t.splits.push_back({"Tax:Soc Sec", "Social security", -gross * 62 / 1000});
        if (random_.chance(0.7)) t.splits.push_back({"Insurance:Health", {}, -random_.between(8500, 24000)});
    }

    void mortgage(Transaction& t) {
        t.payee = "First National Mortgage";
        t.reference = reference(Reference::Cheque);
        t.splits.push_back({"Housing:Mortgage Int", {}, -random_.between(40000, 180000)});
        // The principal goes to the Mortgage account as a transfer, while the interest above is an
        // ordinary expense.
        t.splits.push_back({"[Mortgage]", "Principal", -random_.between(15000, 90000)});
        if (random_.chance(0.5)) t.splits.push_back({"Insurance", "Escrow", -random_.between(15000, 45000)});
    }

    void basket(Transaction& t) {
        t.payee = "Costco Wholesale";
        t.memo = memo();
        const int parts = static_cast<int>(random_.between(2, 4));
        for (int i = 0; i < parts; ++i) {
            std::string memo = random_.chance(0.3) ? random_.pick(all(BasketMemos)) : "";
            t.splits.push_back(
                {withClass(random_.pick(all(BasketCategories))), memo, -random_.between(500, 25000)});
        }
    }

    void businessTrip(Transaction& t) {
        t.payee = "Hilton Hotels";
        t.memo = "Conference";
        const char* categories[] = {"Travel:Lodging", "Food:Dining", "Travel"};
        for (const char* c : categories)
            t.splits.push_back({std::string(c) + "/Business", {}, -random_.between(2500, 90000)});
    }

    // A debit with one split in the other direction: the amount is written positive.
    void purchaseWithReturn(Transaction& t) {
        t.payee = "Argos";
        const qint64 bought = random_.between(3000, 40000);
        t.splits.push_back({withClass("Household"), {}, -bought});
        // The return is at most half of the purchase, so the total stays negative: 3000 bought and
        // 1500 returned leave -1500. The smallest purchase halves to 1500, which keeps the range
        // from 500 upwards valid.
        t.splits.push_back({"Household", "Returned item", random_.between(500, bought / 2)});
    }

    const GeneratorOptions& options_;
    Random random_;
    std::string accountName_;
    qint64 nextCheque_ = 1001;
};

}  // namespace

QString dateLayoutName(QifDateLayout layout) {
    switch (layout) {
        case QifDateLayout::MonthDayYear4:
            return QStringLiteral("mm/dd/yyyy");
        case QifDateLayout::DayMonthYear2:
            return QStringLiteral("dd/mm/yy");
        case QifDateLayout::QuickenApostrophe:
            return QStringLiteral("quicken");
        case QifDateLayout::YearMonthDay4:
            return QStringLiteral("yyyy/mm/dd");
        case QifDateLayout::MonthDayYearDashes:
            return QStringLiteral("mm-dd-yy");
    }
    return {};
}

std::optional<QifDateLayout> dateLayoutFromName(const QString& name) {
    for (QifDateLayout layout :
         {QifDateLayout::MonthDayYear4, QifDateLayout::DayMonthYear2, QifDateLayout::QuickenApostrophe,
          QifDateLayout::YearMonthDay4, QifDateLayout::MonthDayYearDashes}) {
        if (dateLayoutName(layout) == name.trimmed().toLower()) return layout;
    }
    return std::nullopt;
}

QString dateLayoutNames() { return QStringLiteral("mm/dd/yyyy, dd/mm/yy, quicken, yyyy/mm/dd, mm-dd-yy"); }

// Returns the first problem found, or an empty string when the options can be used.
QString validateOptions(const GeneratorOptions& o) {
    if (o.transactions < 1) return QStringLiteral("The number of transactions must be at least 1");
    // A value that is not a number fails both comparisons and is refused as well.
    const auto isShare = [](double v) { return v >= 0.0 && v <= 1.0; };
    if (!isShare(o.splitShare) || !isShare(o.transferShare) || !isShare(o.classShare))
        return QStringLiteral("Shares must lie between 0 and 1");
    // next() lays the two shares end to end from 0 to 1, so a sum above 1 would cut the split
    // share short.
    if (o.splitShare + o.transferShare > 1.0)
        return QStringLiteral("The split share and the transfer share together must not exceed 1");
    if (!o.firstDate.isValid()) return QStringLiteral("The first date is not a valid date");
    if (o.spanDays < 0) return QStringLiteral("The span of days must not be negative");
    const QDate last = o.firstDate.addDays(spanDaysFor(o));
    if (o.firstDate.year() < 1000 || last.year() > 9999)
        return QStringLiteral("Dates must have four-digit years");
    // Within these hundred years each pair of digits stands for one year: 51 is 1951 and 50 is
    // 2050.
    if (hasTwoDigitYear(o.dateLayout) && (o.firstDate.year() < 1951 || last.year() > 2050))
        return QStringLiteral("Two-digit years read as 1951 to 2050: the dates run from %1 to %2")
            .arg(o.firstDate.toString(Qt::ISODate), last.toString(Qt::ISODate));
    const QString name = o.accountName.trimmed();
    if (name.isEmpty() || name.size() > 40)
        return QStringLiteral("The account name must have 1 to 40 characters");
    // Brackets mark a transfer and a slash starts a class in category text, so either would change
    // how the account name reads there.
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')) || name.contains(QLatin1Char('/')))
        return QStringLiteral("The account name must not contain brackets or slashes");
    for (const AccountDef& a : Accounts) {
        // The nameless entry is skipped, since it is the generated account itself. Letter case is
        // ignored, so savings clashes with Savings.
        if (a.name && name.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("The account name %1 is taken by another account of the file").arg(name);
    }
    return {};
}

GeneratedFileSummary generateQuickenFile(const GeneratorOptions& options,
                                         const std::function<void(QByteArrayView)>& write) {
    QifWriter out(write, options.crlf);
    const std::string accountName = options.accountName.trimmed().toStdString();
    const qint64 firstDay = options.firstDate.toJulianDay();
    const qint64 span = spanDaysFor(options);
    const qint64 count = options.transactions;
    const auto dateOf = [&](qint64 index) {
        const qint64 day = firstDay + (count > 1 ? index * span / (count - 1) : 0);
        return formatDate(QDate::fromJulianDay(day), options.dateLayout);
    };

    writeCategoryList(out);
    writeClassList(out);
    writeAccountList(out, accountName, dateOf(0));

    GeneratedFileSummary summary;
    TransactionSource source(options);
    writeTransaction(out, source.openingBalance(dateOf(0)), options.uLines);
    for (qint64 i = 1; i < count; ++i)
        writeTransaction(out, source.next(dateOf(i), i, count, summary), options.uLines);
    out.flush();

    summary.transactions = count;
    summary.bytes = out.bytes();
    summary.lines = out.lines();
    return summary;
}

QByteArray generateQuickenFile(const GeneratorOptions& options) {
    QByteArray bytes;
    generateQuickenFile(options, [&](QByteArrayView chunk) { bytes.append(chunk); });
    return bytes;
}

WriteResult writeQuickenFile(const GeneratorOptions& options, const QString& path) {
    WriteResult result;
    if (const QString problem = validateOptions(options); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error =
            QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    bool writeFailed = false;
    result.summary = generateQuickenFile(options, [&](QByteArrayView chunk) {
        if (!writeFailed && file.write(chunk.data(), chunk.size()) != chunk.size()) writeFailed = true;
    });
    if (writeFailed || !file.commit()) {
        result.error =
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        if (writeFailed) file.cancelWriting();
        return result;
    }
    result.ok = true;
    return result;
}
