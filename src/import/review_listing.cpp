/*
 * Turns staged transactions into the fixed-width text rows of the review listing and adds up its
 * balances and counts on the way. ListingWriter sorts indices rather than rows, walks them once
 * for the opening-balance records and once for the rest, and collects everything in one
 * ReviewListing. Rows that belong to a later section wait in local vectors until the current
 * section's end banner is written. The formatting helpers cut or pad each text column, so the
 * columns line up under listingColumnHeading.
 */
#include "import/review_listing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// The widths of the row format.
constexpr int DateWidth = 10;
constexpr int CheqnoWidth = 7;
constexpr int AmountWidth = 10;
constexpr int PaidtoWidth = 30;
constexpr int SpentonWidth = 20;

// Banners: sixteen hyphens before the text; after it 32 hyphens, or 29 for the sections of
// rows that will not be imported.
constexpr int LongTail = 32;
constexpr int ShortTail = 29;

QString banner(const QString& text, int tail) {
    return QString(16, QLatin1Char('-')) + QLatin1Char(' ') + text + QLatin1Char(' ') + QString(tail, QLatin1Char('-'));
}

QString fit(const QString& text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

// Appends the first `width` characters of the text, padded with blanks to `width`; the listing
// writes every staged row, so it avoids temporaries.
void appendFitted(QString& out, const QString& text, int width) {
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    out.append(text.constData(), n);
    // After the append, width - n blanks are still owed: a four-character cheque number in seven
    // columns gets three.
    out.resize(out.size() + width - n, QLatin1Char(' '));
}

// Appends an amount with two decimals, right-aligned in `width` characters (wider when it must be).
void appendAmount(QString& out, Money amount, int width) {
    // Filled from the end backwards, with p on the first character written. A 64-bit amount has at
    // most 19 digits, so with the point and the sign 21 characters are the most needed.
    char digits[32];
    char* p = digits + sizeof digits;
    const bool negative = amount.isNegative();
    std::int64_t c = amount.abs().cents();
    // The two cent digits are written even when zero, and the do loop below runs at least once, so
    // 5 cents become 0.05 and 123456 cents become 1234.56.
    for (int i = 0; i < 2; ++i, c /= 10) *--p = static_cast<char>('0' + c % 10);
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c > 0);
    if (negative) *--p = '-';
    const int length = static_cast<int>(digits + sizeof digits - p);
    // A longer amount is not cut: it pushes the rest of its row to the right rather than show a
    // wrong figure.
    if (length < width) out.resize(out.size() + width - length, QLatin1Char(' '));
    out.append(QLatin1String(p, length));
}

bool isBlank(const QString& flag) { return flag.trimmed().isEmpty(); }
bool isCredit(const NewTran& t) { return t.xType == QLatin1String("C"); }
Money signedAmount(const NewTran& t) { return isCredit(t) ? t.AMOUNT : -t.AMOUNT; }

// Writes the last two digits only, with a leading zero: 7 gives 07.
void appendTwoDigits(QString& out, int n) {
    out += QLatin1Char(static_cast<char>('0' + n / 10 % 10));
    out += QLatin1Char(static_cast<char>('0' + n % 10));
}

void appendYear(QString& out, int year) { out += QString::number(year).rightJustified(4, QLatin1Char('0')); }

// The row format up to and including the payee.
QString upToPayee(const NewTran& t, const QString& date) {
    QString out;
    // The widths add up to 77 and the blanks and type word of a full row to 15, so 25 characters
    // are left for the status that writeTransactions appends.
    out.reserve(DateWidth + CheqnoWidth + AmountWidth + PaidtoWidth + SpentonWidth + 40);
    out += date;
    out += QLatin1Char(' ');
    appendFitted(out, t.cheqno, CheqnoWidth);
    out += QLatin1Char(' ');
    appendAmount(out, t.AMOUNT, AmountWidth);
    out += QLatin1String("   ");
    // Both words take six characters, the blank after "Debit" included, which keeps the payee
    // column in place.
    out += isCredit(t) ? QLatin1String("Credit") : QLatin1String("Debit ");
    out += QLatin1String("   ");
    appendFitted(out, t.paidto, PaidtoWidth);
    return out;
}

QString baseFormat(const NewTran& t, const QString& date) {
    QString out = upToPayee(t, date);
    out += QLatin1Char(' ');
    appendFitted(out, t.spenton, SpentonWidth);
    return out;
}

// Only "X" puts a row in the cleared section; rows with any of the other texts are listed as
// un-cleared.
QString clearedStatus(const QString& cleared) {
    if (isBlank(cleared)) return QStringLiteral("NOT cleared");
    if (cleared == QLatin1String("U")) return QStringLiteral("UnKnown(?=Cleared)");
    if (cleared == QLatin1String("X")) return QStringLiteral("CLEARED");
    return QStringLiteral("UnKnown(=Cleared?)");
}

// The staging order by date then cheque number as text; an empty date sorts first, as its
// blank key does. Equal keys keep the order the rows were staged in.
std::vector<int> inDateOrder(const std::vector<NewTran>& rows) {
    // The day keys are worked out once, ahead of the sort. An invalid date gets the smallest
    // possible value and so comes before every real day.
    std::vector<qint64> day(rows.size());
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        day[i] = rows[i].cheqdt.isValid() ? rows[i].cheqdt.toJulianDay() : std::numeric_limits<qint64>::min();
        order[i] = static_cast<int>(i);
    }
    // Cheque numbers compare as text, so on the same day "10" comes before "9". The sort must be
    // stable to keep the staged order of equal keys.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (day[a] != day[b]) return day[a] < day[b];
        return rows[a].cheqno < rows[b].cheqno;
    });
    return order;
}

// For a single use: build moves out_ away. The staged rows and the date style are held by
// reference and must outlive the writer.
class ListingWriter {
public:
    ListingWriter(const std::vector<NewTran>& staged, const ListingDateStyle& dates) : staged_(staged), dates_(dates) {
        // The 16 extra places cover the banners and blank lines, of which a listing with every
        // section has 14.
        out_.rows.reserve(staged.size() + 16);
    }

    ReviewListing build() {
        const std::vector<int> order = inDateOrder(staged_);
        writeOpeningBalances(order);
        writeTransactions(order);
        return std::move(out_);
    }

private:
    void writeOpeningBalances(const std::vector<int>& order) {
        std::vector<XnsRow> redundant;
        int sequence = 0;
        for (int i : order) {
            const NewTran& t = staged_[i];
            if (!t.opngbalrec) continue;
            // Counted before delflag is looked at, so redundant records share the numbering:
            // records flagged blank, "P" and blank get 1, 2 and 3.
            ++sequence;
            if (isBlank(t.delflag)) {
                // The begin banner waits for the first record to import; without one, the section
                // consists only of the "NO OPENING BALANCE RECORDS FOUND" line.
                if (++out_.openingRecords == 1) marker(banner(QStringLiteral("BEGIN: OPENING BALANCE RECORDS"), LongTail));
                out_.opening += signedAmount(t);
                out_.closing += signedAmount(t);
                out_.rows.push_back(row(i, baseFormat(t, date(t)), sequence));
            } else if (t.delflag == QLatin1String("P")) {
                // Kept apart from opening but included in closing: a blank-flagged credit of
                // 100.00 and a "P" credit of 50.00 give opening 100.00, plus 50.00 and closing
                // 150.00.
                out_.plus += signedAmount(t);
                out_.closing += signedAmount(t);
                // The message takes the place of the spent-on column, hence upToPayee instead of
                // baseFormat.
                redundant.push_back(row(i, upToPayee(t, date(t)) + QStringLiteral(" ADDED TO FIRST OPENING BALANCE"), sequence));
            } else if (t.delflag == QLatin1String("D")) {
                // Listed for information only; a "D" record enters none of the totals.
                redundant.push_back(row(i, baseFormat(t, date(t)), sequence));
            }
        }
        marker(banner(out_.openingRecords == 0 ? QStringLiteral("NO OPENING BALANCE RECORDS FOUND")
                                               : QStringLiteral("END: OPENING BALANCE RECORDS"),
                      LongTail));
        section(redundant, QStringLiteral("BEGIN: REDUNDANT OPENING BALANCES -OR-TO BE IGNORED"),
                QStringLiteral("END: REDUNDANT OPENING BALANCES -OR- TO BE IGNORED"), ShortTail);
    }

    void writeTransactions(const std::vector<int>& order) {
        std::vector<XnsRow> uncleared;
        std::vector<XnsRow> ignored;
        blankLine();
        marker(banner(QStringLiteral("BEGIN: CLEARED TRANSACTIONS"), LongTail));
        for (int i : order) {
            const NewTran& t = staged_[i];
            if (t.opngbalrec) continue;
            QString base = baseFormat(t, date(t));
            // Must leave the loop before closing is changed, since an ignored row may not move the
            // projected balance.
            if (t.delflag == QLatin1String("D")) {
                base += QLatin1String(" ***Will NOT be imported***");
                ignored.push_back(row(i, std::move(base), 0));
                continue;
            }
            // Cleared and un-cleared rows count alike: from 100.00, a cleared credit of 40.00 and
            // an un-cleared debit of 15.00 lead to 125.00.
            out_.closing += signedAmount(t);
            base += QLatin1Char(' ');
            base += clearedStatus(t.cleared);
            XnsRow r = row(i, std::move(base), 0);
            if (t.cleared == QLatin1String("X")) {
                out_.rows.push_back(std::move(r));
                ++out_.totCleared;
            } else {
                // Cleared rows go straight to the listing, so these wait until the end banner of
                // the cleared section is out.
                uncleared.push_back(std::move(r));
            }
        }
        marker(banner(QStringLiteral("END: CLEARED TRANSACTIONS"), LongTail));
        section(uncleared, QStringLiteral("BEGIN: UN-CLEARED TRANSACTIONS"), QStringLiteral("END: UN-CLEARED TRANSACTIONS"),
                LongTail);
        out_.ignored = static_cast<int>(ignored.size());
        section(ignored, QStringLiteral("BEGIN: TRANSACTIONS TO BE IGNORED"), QStringLiteral("END: TRANSACTIONS TO BE IGNORED"),
                ShortTail);
    }

    // Rows set aside, between a blank line and their banners; nothing when there are none.
    void section(std::vector<XnsRow>& rows, const QString& begin, const QString& end, int tail) {
        if (rows.empty()) return;
        blankLine();
        marker(banner(begin, tail));
        // Moves the elements one by one; the vector keeps its size, but its texts must not be read
        // afterwards.
        std::move(rows.begin(), rows.end(), std::back_inserter(out_.rows));
        marker(banner(end, tail));
    }

    XnsRow row(int index, QString text, int obSeq) const {
        // The staged position is stored counting from 1, so a row can be traced back to its staged
        // record after the sorting.
        return XnsRow{std::move(text), index + 1, staged_[index].cheqdt, obSeq};
    }
    // A banner or a blank line: XnsRow's defaults mark it as no transaction.
    void marker(const QString& text) {
        XnsRow r;
        r.text = text;
        out_.rows.push_back(std::move(r));
    }
    void blankLine() { marker(QString()); }
    QString date(const NewTran& t) const { return listingDate(t.cheqdt, dates_); }

    const std::vector<NewTran>& staged_;
    const ListingDateStyle& dates_;
    ReviewListing out_;
};

}  // namespace

ListingDateStyle listingDateStyle(const QString& datefmt) {
    using O = ListingDateStyle::Order;
    struct Named {
        const char* name;
        O order;
        char separator;
    };
    // Several names share an order and differ only in the separator, as AMERICAN with "/" and USA
    // with "-".
    static const Named styles[] = {
        {"AMERICAN", O::MonthDayYear, '/'}, {"USA", O::MonthDayYear, '-'},     {"MDY", O::MonthDayYear, '/'},
        {"BRITISH", O::DayMonthYear, '/'},  {"FRENCH", O::DayMonthYear, '/'},  {"DMY", O::DayMonthYear, '/'},
        {"GERMAN", O::DayMonthYear, '.'},   {"ITALIAN", O::DayMonthYear, '-'}, {"ANSI", O::YearMonthDay, '.'},
        {"JAPAN", O::YearMonthDay, '/'},    {"TAIWAN", O::YearMonthDay, '/'},  {"YMD", O::YearMonthDay, '/'},
    };
    const QString wanted = datefmt.trimmed();
    for (const Named& s : styles)
        if (wanted.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return {s.order, QLatin1Char(s.separator)};
    // Spelled out because the defaults of ListingDateStyle itself put the day first.
    return {O::MonthDayYear, QLatin1Char('/')};
}

QString listingDate(const QDate& date, const ListingDateStyle& style) {
    if (!date.isValid()) return QString(DateWidth, QLatin1Char(' '));
    QString out;
    out.reserve(DateWidth);
    switch (style.order) {
    case ListingDateStyle::Order::MonthDayYear:
        appendTwoDigits(out, date.month());
        out += style.separator;
        appendTwoDigits(out, date.day());
        out += style.separator;
        appendYear(out, date.year());
        break;
    case ListingDateStyle::Order::DayMonthYear:
        appendTwoDigits(out, date.day());
        out += style.separator;
        appendTwoDigits(out, date.month());
        out += style.separator;
        appendYear(out, date.year());
        break;
    case ListingDateStyle::Order::YearMonthDay:
        appendYear(out, date.year());
        out += style.separator;
        appendTwoDigits(out, date.month());
        out += style.separator;
        appendTwoDigits(out, date.day());
        break;
    }
    return out;
}

// Has to follow the columns of upToPayee and baseFormat. Four blanks and "Amount" fill the ten
// places of a right-aligned amount, and "Type" is padded to the six of "Credit".
QString listingColumnHeading() {
    return QStringLiteral("ChequeDate") + QLatin1Char(' ') + fit(QStringLiteral("CheqNo"), CheqnoWidth) +
           QString(4, QLatin1Char(' ')) + QStringLiteral("Amount") + QString(3, QLatin1Char(' ')) +
           fit(QStringLiteral("Type"), 6) + QString(3, QLatin1Char(' ')) + fit(QStringLiteral("Paid to"), PaidtoWidth) +
           QLatin1Char(' ') + fit(QStringLiteral("Spent on"), SpentonWidth) + QStringLiteral(" Message");
}

ReviewListing buildReviewListing(const std::vector<NewTran>& staged, const ListingDateStyle& dates) {
    return ListingWriter(staged, dates).build();
}
