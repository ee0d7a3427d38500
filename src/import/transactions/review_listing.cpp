#include "import/transactions/review_listing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "data/signed_amount.h"
#include "data/tallivar_error.h"

namespace {

// The widths of the row format.
constexpr int DateWidth = 10;
constexpr int CheqnoWidth = 7;
// A minimum, unlike the text widths, which also cut: 9999999.99 fills the ten characters, and a
// longer amount pushes the rest of its row to the right rather than lose digits.
constexpr int AmountWidth = 10;
constexpr int PaidtoWidth = 30;
constexpr int SpentonWidth = 20;
// The date, cheque number, type and payee with the blanks between them: all but the amount.
constexpr int UpToPayeeWidth = DateWidth + 1 + CheqnoWidth + 1 + 3 + 6 + 3 + PaidtoWidth;

// Banners: sixteen hyphens before the text; after it 32 hyphens, or 29 for the sections of
// rows that will not be imported.
constexpr int LongTail = 32;
constexpr int ShortTail = 29;

// The length is 16 + 1 + text + 1 + tail: "BEGIN: CLEARED TRANSACTIONS" has 27 characters, so with
// the long tail its banner takes 77.
QString banner(const char* text, int tail) {
    return QString(16, QLatin1Char('-')) + QLatin1Char(' ') + QLatin1String(text) + QLatin1Char(' ') +
           QString(tail, QLatin1Char('-'));
}

QString markerText(XnsKind kind) {
    switch (kind) {
        case XnsKind::None:
            return QStringLiteral("None");
        case XnsKind::OpeningBegin:
            return banner("BEGIN: OPENING BALANCE RECORDS", LongTail);
        case XnsKind::OpeningEnd:
            return banner("END: OPENING BALANCE RECORDS", LongTail);
        case XnsKind::NoOpening:
            return banner("NO OPENING BALANCE RECORDS FOUND", LongTail);
        case XnsKind::RedundantBegin:
            return banner("BEGIN: REDUNDANT OPENING BALANCES -OR-TO BE IGNORED", ShortTail);
        case XnsKind::RedundantEnd:
            return banner("END: REDUNDANT OPENING BALANCES -OR- TO BE IGNORED", ShortTail);
        case XnsKind::ClearedBegin:
            return banner("BEGIN: CLEARED TRANSACTIONS", LongTail);
        case XnsKind::ClearedEnd:
            return banner("END: CLEARED TRANSACTIONS", LongTail);
        case XnsKind::UnclearedBegin:
            return banner("BEGIN: UN-CLEARED TRANSACTIONS", LongTail);
        case XnsKind::UnclearedEnd:
            return banner("END: UN-CLEARED TRANSACTIONS", LongTail);
        case XnsKind::IgnoredBegin:
            return banner("BEGIN: TRANSACTIONS TO BE IGNORED", ShortTail);
        case XnsKind::IgnoredEnd:
            return banner("END: TRANSACTIONS TO BE IGNORED", ShortTail);
        default:
            return QString();  // the blank line; transaction rows have no fixed text
    }
}

// What follows the base format of a transaction row.
QLatin1String suffix(XnsKind kind) {
    switch (kind) {
        case XnsKind::NotImported:
            return QLatin1String(" ***Will NOT be imported***");
        case XnsKind::Cleared:
            return QLatin1String(" CLEARED");
        case XnsKind::NotCleared:
            return QLatin1String(" NOT cleared");
        case XnsKind::UnsureMany:
            return QLatin1String(" UnKnown(?=Cleared)");
        case XnsKind::UnsureOther:
            return QLatin1String(" UnKnown(=Cleared?)");
        default:
            return QLatin1String();
    }
}

// Written in place of the blank and spenton.
constexpr QLatin1String AddedToOpening(" ADDED TO FIRST OPENING BALANCE");

QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// Appends the first `width` characters of the staged text, padded with blanks to `width`.
void appendFitted(QString& out, QByteArrayView utf8, int width) {
    const QString text = QString::fromUtf8(utf8);
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    out.append(text.constData(), n);
    out.resize(out.size() + width - n, QLatin1Char(' '));
}

// An amount with two decimals: at least one digit before the point, a minus sign when negative.
int amountLength(Money amount) {
    // Starts with the point and two decimals, plus the minus sign if there is one, then adds the
    // whole digits: -1234.56 gives 4 + 4 = 8. It must agree with what appendAmount writes.
    int length = amount.isNegative() ? 4 : 3;
    std::int64_t whole = amount.abs().cents() / 100;
    // The body runs at least once, so an amount below 1.00 still counts the zero before its point.
    do {
        ++length;
        whole /= 10;
    } while (whole > 0);
    return length;
}

// Appends an amount with two decimals, right-aligned in `width` characters (wider when it must be).
void appendAmount(QString& out, Money amount, int width) {
    // Filled from the end backwards, since the digits come out lowest first. A 64-bit count of
    // cents has at most 19 digits, so with point and sign it fits easily.
    char digits[32];
    char* p = digits + sizeof digits;
    const bool negative = amount.isNegative();
    std::int64_t c = amount.abs().cents();
    // Two turns whatever the value, so 5 cents becomes "05" and then, with the loop below, "0.05".
    for (int i = 0; i < 2; ++i, c /= 10) *--p = static_cast<char>('0' + c % 10);
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c > 0);
    if (negative) *--p = '-';
    const int length = static_cast<int>(digits + sizeof digits - p);
    if (length < width) out.resize(out.size() + width - length, QLatin1Char(' '));
    out.append(QLatin1String(p, length));
}

void appendTwoDigits(QString& out, int n) {
    out += QLatin1Char(static_cast<char>('0' + n / 10 % 10));
    out += QLatin1Char(static_cast<char>('0' + n % 10));
}

void appendYear(QString& out, int year) { out += QString::number(year).rightJustified(4, QLatin1Char('0')); }

void appendDate(QString& out, const QDate& date, const ListingDateStyle& style) {
    if (!date.isValid()) {
        out.resize(out.size() + DateWidth, QLatin1Char(' '));
        return;
    }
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
}

bool isCredit(QByteArrayView xType) { return xType == QByteArrayView("C"); }

// The row format up to and including the payee.
void appendUpToPayee(QString& out, const NewTran& t, const QDate& date, const ListingDateStyle& dates) {
    appendDate(out, date, dates);
    out += QLatin1Char(' ');
    appendFitted(out, t.cheqno, CheqnoWidth);
    out += QLatin1Char(' ');
    appendAmount(out, t.AMOUNT, AmountWidth);
    out += QLatin1String("   ");
    // "Debit " is padded to the six characters of "Credit", which the fixed width up to the payee
    // counts on.
    out += isCredit(t.xType) ? QLatin1String("Credit") : QLatin1String("Debit ");
    out += QLatin1String("   ");
    appendFitted(out, t.paidto, PaidtoWidth);
}

int transactionRowLength(XnsKind kind, Money amount) {
    // The fixed part is 61 characters, so with an amount of up to ten the payee ends at 71. A
    // plain row then adds 1 + 20 and comes to 92, and a cleared one takes 100.
    const int upToPayee = UpToPayeeWidth + std::max(AmountWidth, amountLength(amount));
    if (kind == XnsKind::AddedToOpening) return upToPayee + static_cast<int>(AddedToOpening.size());
    return upToPayee + 1 + SpentonWidth + static_cast<int>(suffix(kind).size());
}

// The section of the listing a staged row goes to.
enum class Section : quint8 { Opening, Redundant, Cleared, Uncleared, Ignored, Unlisted };

// The section decides where a row stands and the kind how it is written; the two are separate
// because Redundant holds rows of two kinds.
struct Placement {
    Section section = Section::Unlisted;
    XnsKind kind = XnsKind::Plain;
    bool openingBalance = false;
};

// The staged flags carry no blanks: a blank flag is an empty one.
Placement placeOpeningBalance(const NewTran& t) {
    if (t.delflag.isEmpty()) return {Section::Opening, XnsKind::Plain, true};
    if (t.delflag == QByteArrayView("P")) return {Section::Redundant, XnsKind::AddedToOpening, true};
    if (t.delflag == QByteArrayView("D")) return {Section::Redundant, XnsKind::Plain, true};
    return {Section::Unlisted, XnsKind::Plain, true};
}

XnsKind clearedKind(QByteArrayView cleared) {
    if (cleared.isEmpty()) return XnsKind::NotCleared;
    if (cleared == QByteArrayView("U")) return XnsKind::UnsureMany;
    if (cleared == QByteArrayView("X")) return XnsKind::Cleared;
    return XnsKind::UnsureOther;
}

Placement place(const NewTran& t) {
    if (t.opngbalrec) return placeOpeningBalance(t);
    if (t.delflag == QByteArrayView("D")) return {Section::Ignored, XnsKind::NotImported};
    const XnsKind kind = clearedKind(t.cleared);
    return {kind == XnsKind::Cleared ? Section::Cleared : Section::Uncleared, kind};
}

// The projected closing balance takes every row that will be posted, and the amounts added to
// the first opening balance.
bool countsInClosing(const Placement& p) {
    return p.section == Section::Opening || p.section == Section::Cleared ||
           p.section == Section::Uncleared || p.kind == XnsKind::AddedToOpening;
}

// Unlisted must stay last in the enum: its value, 5, is then the number of sections that are
// listed.
constexpr int SectionCount = static_cast<int>(Section::Unlisted);

// The listing is laid out from the section counts of a first pass, so that the pass in date
// order writes each row straight into its place and no row is built twice or held aside.
class ListingWriter {
public:
    explicit ListingWriter(const StagedTransactions& staged) : staged_(staged) {}

    ReviewListing build() {
        staged_.forEachSummary([this](const NewTran& t) { tally(t, place(t)); });
        out_.openingRecords = count(Section::Opening);
        out_.totCleared = count(Section::Cleared);
        out_.ignored = count(Section::Ignored);
        layOut();
        int sequence = 0;
        staged_.forEachSummaryByDate([&](const NewTran& t) {
            const Placement p = place(t);
            if (p.openingBalance && ++sequence > XnsRow::MostOpeningRecords)
                throw TallivarError(ErrorNumber::OutOfMemory,
                                    QStringLiteral("More than %1 opening-balance records to list")
                                        .arg(XnsRow::MostOpeningRecords),
                                    {}, QStringLiteral("buildReviewListing"));
            if (p.section == Section::Unlisted) return;
            out_.rows[next_[static_cast<int>(p.section)]++] =
                XnsRow{static_cast<int>(t.recno), p.openingBalance ? sequence : 0, p.kind};
            out_.widest = std::max(out_.widest, transactionRowLength(p.kind, t.AMOUNT));
        });
        return std::move(out_);
    }

private:
    void tally(const NewTran& t, const Placement& p) {
        ++counts_[static_cast<int>(p.section)];
        if (p.section == Section::Opening) out_.opening += signedAmount(t.xType, t.AMOUNT);
        if (p.kind == XnsKind::AddedToOpening) out_.plus += signedAmount(t.xType, t.AMOUNT);
        if (countsInClosing(p)) out_.closing += signedAmount(t.xType, t.AMOUNT);
    }

    int count(Section s) const { return counts_[static_cast<int>(s)]; }

    // The banners and blank lines in place, and where each section's rows begin.
    void layOut() {
        // With 2 opening, 3 cleared and 1 un-cleared rows and no others, the opening rows take
        // indexes 1 and 2, the cleared ones 6 to 8 and the un-cleared one 12, in a listing of 14
        // rows.
        qsizetype listed = 0;
        for (int s = 0; s < SectionCount; ++s) listed += counts_[s];
        out_.rows.reserve(listed + MostMarkers);
        if (out_.openingRecords == 0) {
            marker(XnsKind::NoOpening);
        } else {
            marker(XnsKind::OpeningBegin);
            leaveRoom(Section::Opening);
            marker(XnsKind::OpeningEnd);
        }
        setAside(Section::Redundant, XnsKind::RedundantBegin, XnsKind::RedundantEnd);
        marker(XnsKind::Blank);
        // The cleared banners appear even when the section is empty, unlike those made by
        // setAside.
        marker(XnsKind::ClearedBegin);
        leaveRoom(Section::Cleared);
        marker(XnsKind::ClearedEnd);
        setAside(Section::Uncleared, XnsKind::UnclearedBegin, XnsKind::UnclearedEnd);
        setAside(Section::Ignored, XnsKind::IgnoredBegin, XnsKind::IgnoredEnd);
    }

    void leaveRoom(Section s) {
        // The start has to be noted before the resize, while the size is still the index of the
        // section's first row.
        next_[static_cast<int>(s)] = out_.rows.size();
        out_.rows.resize(out_.rows.size() + count(s));
    }

    // Rows set aside, between a blank line and their banners; nothing when there are none.
    void setAside(Section section, XnsKind begin, XnsKind end) {
        if (count(section) == 0) return;
        marker(XnsKind::Blank);
        marker(begin);
        leaveRoom(section);
        marker(end);
    }

    // A banner or a blank line: no staged row, no date.
    void marker(XnsKind kind) {
        XnsRow r;
        r.kind = kind;
        out_.widest = std::max(out_.widest, static_cast<int>(markerText(kind).size()));
        out_.rows.push_back(r);
    }

    // Used only to reserve memory; a listing with every section filled has 14 markers.
    static constexpr size_t MostMarkers = 16;

    const StagedTransactions& staged_;
    // One slot more than there are sections, so that tally can count unlisted rows without a test.
    int counts_[SectionCount + 1] = {};
    size_t next_[SectionCount] = {};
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
    static const Named styles[] = {
        {"AMERICAN", O::MonthDayYear, '/'}, {"USA", O::MonthDayYear, '-'},     {"MDY", O::MonthDayYear, '/'},
        {"BRITISH", O::DayMonthYear, '/'},  {"FRENCH", O::DayMonthYear, '/'},  {"DMY", O::DayMonthYear, '/'},
        {"GERMAN", O::DayMonthYear, '.'},   {"ITALIAN", O::DayMonthYear, '-'}, {"ANSI", O::YearMonthDay, '.'},
        {"JAPAN", O::YearMonthDay, '/'},    {"TAIWAN", O::YearMonthDay, '/'},  {"YMD", O::YearMonthDay, '/'},
    };
    // Blanks around the name are dropped before the comparison, so " british " is still found.
    const QString wanted = datefmt.trimmed();
    for (const Named& s : styles)
        if (wanted.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return {s.order, QLatin1Char(s.separator)};
    // An unknown or empty name gets month first, which differs from the day-first default of the
    // struct itself.
    return {O::MonthDayYear, QLatin1Char('/')};
}

QString listingDate(const QDate& date, const ListingDateStyle& style) {
    QString out;
    out.reserve(DateWidth);
    appendDate(out, date, style);
    return out;
}

QString listingColumnHeading() {
    return QStringLiteral("ChequeDate") + QLatin1Char(' ') + fit(QStringLiteral("CheqNo"), CheqnoWidth) +
           QString(4, QLatin1Char(' ')) + QStringLiteral("Amount") + QString(3, QLatin1Char(' ')) +
           fit(QStringLiteral("Type"), 6) + QString(3, QLatin1Char(' ')) +
           fit(QStringLiteral("Paid to"), PaidtoWidth) + QLatin1Char(' ') +
           fit(QStringLiteral("Spent on"), SpentonWidth) + QStringLiteral(" Message");
}

QString listingRowText(const XnsRow& row, const StagedTransactions& staged, const ListingDateStyle& dates) {
    if (row.isMarker()) return markerText(row.kind);
    const std::optional<NewTran> t = staged.transaction(row.recno);
    if (!t) return QString();
    QString out;
    out.reserve(transactionRowLength(row.kind, t->AMOUNT));
    appendUpToPayee(out, *t, t->cheqdt, dates);
    if (row.kind == XnsKind::AddedToOpening) {
        out += AddedToOpening;
        return out;
    }
    out += QLatin1Char(' ');
    appendFitted(out, t->spenton, SpentonWidth);
    out += suffix(row.kind);
    return out;
}

int listingRowLength(const XnsRow& row, const StagedTransactions& staged) {
    if (row.isMarker()) return static_cast<int>(markerText(row.kind).size());
    const std::optional<NewTran> t = staged.transaction(row.recno);
    return t ? transactionRowLength(row.kind, t->AMOUNT) : 0;
}

ReviewListing buildReviewListing(const StagedTransactions& staged) { return ListingWriter(staged).build(); }
