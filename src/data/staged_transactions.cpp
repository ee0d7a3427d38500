#include "data/staged_transactions.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>

#include "data/row_places.h"
#include "data/scratch_file.h"
#include "data/staged_storage.h"
#include "data/tallivar_error.h"

namespace {

using Place = RowBlocks::Place;

// The fields of a transaction are written summary first, so that the listing and posting read
// only the head of each row: transno, the flags, cheqdt, AMOUNT, xType, cleared, delflag and
// cheqno, then the rest.
constexpr unsigned Doit = 1, Transferec = 2, WasanOBrec = 4, Plusminus = 8, Opngbalrec = 16;
// Elements have their own bit values: an opening balance is 2 here but 16 in a transaction row, so
// the two sets must not be mixed.
constexpr unsigned EltTransferec = 1, EltOpngbalrec = 2;

// A date as a number: 0 for no date, else its Julian day, moved up by one.
std::uint64_t dateNumber(const QDate& d) {
    // Every valid date gives at least 1, so 0 is free to mean no date.
    if (!d.isValid()) return 0;
    const qint64 jd = d.toJulianDay();
    // The shift and xor put the sign in the lowest bit, so days just before day 0 stay small too:
    // day 2460000 becomes 4920000 and is written as 4920001, which takes four bytes; day -1
    // becomes 1 and is written as 2.
    return ((static_cast<std::uint64_t>(jd) << 1) ^ static_cast<std::uint64_t>(jd >> 63)) + 1;
}

QDate dateOf(std::uint64_t n) {
    if (n == 0) return {};
    const std::uint64_t z = n - 1;
    // Undoes the sign folding: 4920001 gives z = 4920000 and day 2460000; 2 gives z = 1, whose low
    // bit makes the mask -1, and 0 ^ -1 is day -1.
    return QDate::fromJulianDay(static_cast<qint64>(z >> 1) ^ -static_cast<qint64>(z & 1));
}

// effdt is mostly cheqdt again: 1 says so in one byte.
std::uint64_t effdtNumber(const QDate& effdt, const QDate& cheqdt) {
    // The validity test matters because two missing dates also compare equal, and they must be
    // written as 0, not as 1.
    if (effdt == cheqdt && effdt.isValid()) return 1;
    const std::uint64_t n = dateNumber(effdt);
    // A real date's number is at least 1, so adding one more keeps it at 2 or above, clear of both
    // special values. Day 2460000 is written as 4920002 here.
    return n == 0 ? 0 : n + 1;
}

// Needs the cheqdt of the same row, so that field has to be decoded before this one.
QDate effdtOf(std::uint64_t n, const QDate& cheqdt) {
    if (n == 1) return cheqdt;
    return n == 0 ? QDate() : dateOf(n - 1);
}

// The order of the listing's date key: no date first, then a date that binds as an empty text
// (a year outside 1..9999, which ISO text cannot write), then the dates.
qint32 dateOrderKey(const QDate& d) {
    if (!d.isValid()) return 0;
    const int year = d.year();
    if (year < 1 || year > 9999) return 1;
    // Adding 2 keeps real dates above the keys 0 and 1. The years let through have Julian days of
    // seven digits, so the sum fits 32 bits.
    return static_cast<qint32>(d.toJulianDay()) + 2;
}

// The cheque numbers of the date order compare as SQLite compares texts: byte by byte, a
// shorter text first.
int compareBytes(QByteArrayView a, QByteArrayView b) {
    // Only the common length is compared, and with no common bytes memcmp is skipped, since an
    // empty view may have a null pointer.
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0)
        if (const int c = std::memcmp(a.data(), b.data(), static_cast<size_t>(n))) return c;
    // Reached when one text begins with the other or both are equal: "12" comes before "123".
    // Digits are compared as characters, so "10" comes before "9".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A day holds a few rows: sorting them in place, one by one, costs less than a merge's buffer.
template <class It, class Before>
void sortStably(It from, It to, Before before) {
    if (to - from > 32) return std::stable_sort(from, to, before);
    for (It i = from + 1; i < to; ++i)
        for (It j = i; j > from && before(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// A cheque number's first three bytes and its length (up to 255), as one number: two numbers
// of three bytes or fewer, or whose first three bytes differ, compare as compareBytes compares
// them.
std::uint32_t chequeKey(QByteArrayView cheqno) {
    std::uint32_t key = 0;
    for (qsizetype i = 0; i < 3; ++i)
        key = key << 8 | (i < cheqno.size() ? static_cast<unsigned char>(cheqno[i]) : 0u);
    return key << 8 | static_cast<std::uint32_t>(std::min<qsizetype>(cheqno.size(), 255));
}

}  // namespace

struct StagedTransactions::Tables {
    ScratchFile scratch;  // the pages of the texts and rows
    StagedTexts texts{
        scratch};  // of all three tables: elements repeat their transactions' payees and numbers
    RowBlocks transactionRows{scratch};  // read by place, and in date order: quick to read back
    RowBlocks elementRows{scratch, BlockCodec::Kind::Dense};  // read in order only
    RowBlocks tagRows{scratch, BlockCodec::Kind::Dense};
    RowPlaces transactions;  // by recno - 1
    qint64 elements = 0;
    qint64 tags = 0;
    int highestTransno = 0;
    // The transactions' recnos in date order, made when first asked for and kept until a
    // transaction is added (a disposition changes neither a date nor a cheque number).
    mutable RowOrder byDate;
    mutable bool byDateKnown = false;
    RowWriter writer;

    // The leading fields of a transaction row. The texts are views of stored bytes, not copies.
    struct TranHead {
        int transno;
        unsigned flags;
        QDate cheqdt;
        Money amount;
        QByteArrayView xType, cleared, delflag, cheqno;
    };

    // Leaves the reader just after cheqno, where readTransaction goes on with bankno. The order of
    // the reads must match the start of write().
    TranHead readHead(RowReader& r) const {
        TranHead h;
        h.transno = r.integer();
        h.flags = static_cast<unsigned>(r.unsignedNumber());
        h.cheqdt = dateOf(r.unsignedNumber());
        h.amount = Money::fromCents(r.number());
        h.xType = texts.read(r);
        h.cleared = texts.read(r);
        h.delflag = texts.read(r);
        h.cheqno = texts.read(r);
        return h;
    }

    // The fields the head of a row holds; the others stay empty.
    static NewTran headOf(qint64 recno, const TranHead& h) {
        NewTran t;
        t.recno = recno;
        t.transno = h.transno;
        t.doit = h.flags & Doit;
        t.transferec = h.flags & Transferec;
        t.wasanOBrec = h.flags & WasanOBrec;
        t.plusminus = h.flags & Plusminus;
        t.opngbalrec = h.flags & Opngbalrec;
        t.cheqdt = h.cheqdt;
        t.AMOUNT = h.amount;
        t.xType = h.xType;
        t.cleared = h.cleared;
        t.delflag = h.delflag;
        t.cheqno = h.cheqno;
        return t;
    }

    NewTran readTransaction(qint64 recno, const unsigned char** end = nullptr) const {
        RowReader r(transactionRows.at(transactions[static_cast<size_t>(recno - 1)]));
        NewTran t = headOf(recno, readHead(r));
        t.xferfrom = r.integer();
        t.beginrec = r.integer();
        t.effdt = effdtOf(r.unsignedNumber(), t.cheqdt);
        t.cdate = texts.read(r);
        t.paidto = texts.read(r);
        t.desc2 = texts.read(r);
        t.spenton = texts.read(r);
        t.expnotes = texts.read(r);
        if (end) *end = r.position();
        return t;
    }

    const RowWriter& write(const NewTran& t) {
        RowWriter& w = writer;
        w.clear();
        w.number(t.transno);
        w.unsignedNumber((t.doit ? Doit : 0u) | (t.transferec ? Transferec : 0u) |
                         (t.wasanOBrec ? WasanOBrec : 0u) | (t.plusminus ? Plusminus : 0u) |
                         (t.opngbalrec ? Opngbalrec : 0u));
        w.unsignedNumber(dateNumber(t.cheqdt));
        w.number(t.AMOUNT.cents());
        for (QByteArrayView text : {t.xType, t.cleared, t.delflag, t.cheqno}) texts.write(w, text);
        w.number(t.xferfrom);
        w.number(t.beginrec);
        w.unsignedNumber(effdtNumber(t.effdt, t.cheqdt));
        for (QByteArrayView text : {t.cdate, t.paidto, t.desc2, t.spenton, t.expnotes}) texts.write(w, text);
        return w;
    }

    qint64 add(const NewTran& t) {
        if (transactions.size() >= 0x7FFFFFFF)
            throw TallivarError(ErrorNumber::OutOfMemory, QStringLiteral("Too many staged transactions"));
        transactions.push_back(transactionRows.append(write(t)));
        if (t.transno > highestTransno) highestTransno = t.transno;
        byDateKnown = false;
        return static_cast<qint64>(transactions.size());
    }

    // Rewrites a row in place (in a new place when it grew).
    void replace(qint64 recno, const NewTran& t) {
        const unsigned char* end = nullptr;
        readTransaction(recno, &end);
        const auto row = static_cast<size_t>(recno - 1);
        transactions.set(row, transactionRows.replace(transactions[row], end, write(t)));
    }

    // Row numbers start at 1, so 0 and negative numbers are refused here before they could become
    // a huge index.
    bool has(qint64 recno) const { return recno >= 1 && recno <= static_cast<qint64>(transactions.size()); }

    NewTran summary(qint64 recno) const {
        RowReader r(transactionRows.at(transactions[static_cast<size_t>(recno - 1)]));
        return headOf(recno, readHead(r));
    }

    QByteArrayView cheqnoOf(std::uint32_t recno) const {
        RowReader r(transactionRows.at(transactions[recno - 1]));
        return readHead(r).cheqno;
    }

    // The rows are read in the order they are kept, never by date: a read by place costs a
    // block, and a file out of date order would cost one for each row. The day keys and the
    // order take eight bytes a row while the days are sorted; then the heads of the cheque
    // numbers take the days' place, read in a second pass.
    void sortByDate() const {
        const auto n = static_cast<std::uint32_t>(transactions.size());
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 1u);
        std::vector<bool> dayStarts(n);  // where a day's rows start in the order
        {
            std::vector<qint32> days(n);
            for (std::uint32_t recno = 1; recno <= n; ++recno) {
                RowReader r(transactionRows.at(transactions[recno - 1]));
                r.integer();
                r.unsignedNumber();
                days[recno - 1] = dateOrderKey(dateOf(r.unsignedNumber()));
            }
            const auto dayOf = [&](std::uint32_t recno) { return days[recno - 1]; };
            std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return dayOf(a) != dayOf(b) ? dayOf(a) < dayOf(b) : a < b;
            });
            for (std::uint32_t i = 0; i < n; ++i)
                dayStarts[i] = i == 0 || dayOf(order[i]) != dayOf(order[i - 1]);
        }
        // Then the rows of each day by cheque number; ties keep the staging order.
        std::vector<std::uint32_t> cheques(n);
        for (std::uint32_t recno = 1; recno <= n; ++recno) {
            RowReader r(transactionRows.at(transactions[recno - 1]));
            cheques[recno - 1] = chequeKey(readHead(r).cheqno);
        }
        const auto chequesBefore = [&](std::uint32_t a, std::uint32_t b) {
            const std::uint32_t ka = cheques[a - 1], kb = cheques[b - 1];
            if (ka >> 8 != kb >> 8) return ka >> 8 < kb >> 8;
            if ((ka & 0xFF) <= 3 && (kb & 0xFF) <= 3) return (ka & 0xFF) < (kb & 0xFF);
            return compareBytes(cheqnoOf(a), cheqnoOf(b)) < 0;  // longer numbers with the same head
        };
        for (std::uint32_t from = 0; from < n;) {
            std::uint32_t to = from + 1;
            while (to < n && !dayStarts[to]) ++to;
            if (to - from > 1) sortStably(order.begin() + from, order.begin() + to, chequesBefore);
            from = to;
        }
        byDate.assign(order);
        byDateKnown = true;
    }

    const unsigned char* readElement(const unsigned char* p, NewElt& e) const {
        RowReader r(p);
        e.transno = r.integer();
        const auto flags = static_cast<unsigned>(r.unsignedNumber());
        e.transferec = flags & EltTransferec;
        e.opngbalrec = flags & EltOpngbalrec;
        e.eltno = r.integer();
        e.catno = r.integer();
        e.xferfrom = r.integer();
        e.tagnum = r.integer();
        e.AMOUNT = Money::fromCents(r.number());
        e.cheqno = texts.read(r);
        e.catcd = texts.read(r);
        e.classcd = texts.read(r);
        e.paidto = texts.read(r);
        e.spenton = texts.read(r);
        e.expnotes = texts.read(r);
        return r.position();
    }

    // Elements and tags are never changed once staged, so they are read in the order they were written.
    void addElement(const NewElt& e) {
        RowWriter& w = writer;
        w.clear();
        w.number(e.transno);
        w.unsignedNumber((e.transferec ? EltTransferec : 0u) | (e.opngbalrec ? EltOpngbalrec : 0u));
        for (int n : {e.eltno, e.catno, e.xferfrom, e.tagnum}) w.number(n);
        w.number(e.AMOUNT.cents());
        for (QByteArrayView text : {e.cheqno, e.catcd, e.classcd, e.paidto, e.spenton, e.expnotes})
            texts.write(w, text);
        elementRows.append(w);
        ++elements;
    }

    void addTag(const NewTag& t) {
        RowWriter& w = writer;
        w.clear();
        // The same three numbers, in this order, are read back by StagedTransactions::forEachTag.
        for (int n : {t.transno, t.eltno, t.tagnum}) w.number(n);
        tagRows.append(w);
        ++tags;
    }

    template <class Visit>
    void forEachElement(Visit&& visit) const {
        qint64 recno = 0;
        elementRows.forEachRow([&](const unsigned char* p) {
            NewElt e;
            const unsigned char* end = readElement(p, e);
            e.recno = ++recno;
            visit(e);
            return end;
        });
    }
};

namespace {

// Memory running out while a large file is staged is an unexpected failure like a full disk:
// the error trap reports it and nothing is posted.
template <class Work>
auto withinMemory(Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw TallivarError(ErrorNumber::OutOfMemory,
                            QStringLiteral("Not enough memory to stage the transactions"), {},
                            QStringLiteral("StagedTransactions"));
    }
}

}  // namespace

// These are defaulted here rather than in the header because destroying a unique_ptr to Tables
// needs the complete type, which only this source file has. A staging that was moved from has no
// tables and behaves as an empty one.
StagedTransactions::StagedTransactions() = default;
StagedTransactions::~StagedTransactions() = default;
StagedTransactions::StagedTransactions(StagedTransactions&&) noexcept = default;
StagedTransactions& StagedTransactions::operator=(StagedTransactions&&) noexcept = default;

StagedTransactions::Tables& StagedTransactions::tables() {
    // Made on the first add, so an unused staging sets up no scratch storage. The reading methods
    // must therefore allow for a null pointer.
    if (!tables_) tables_ = std::make_unique<Tables>();
    return *tables_;
}

qint64 StagedTransactions::add(const NewTran& row) {
    return withinMemory([&] { return tables().add(row); });
}

qint64 StagedTransactions::add(const NewElt& row) {
    return withinMemory([&] {
        Tables& t = tables();
        t.addElement(row);
        return t.elements;
    });
}

qint64 StagedTransactions::add(const NewTag& row) {
    return withinMemory([&] {
        Tables& t = tables();
        t.addTag(row);
        return t.tags;
    });
}

void StagedTransactions::setDisposition(qint64 recno, QByteArrayView cleared, QByteArrayView delflag,
                                        bool opngbalrec, bool wasanOBrec) {
    if (!tables_ || !tables_->has(recno)) return;
    // Copies first: the flags may view the row they replace.
    const QByteArray newCleared = cleared.toByteArray(), newDelflag = delflag.toByteArray();
    NewTran t = tables_->readTransaction(recno);
    t.cleared = newCleared;
    t.delflag = newDelflag;
    t.opngbalrec = opngbalrec;
    t.wasanOBrec = wasanOBrec;
    tables_->replace(recno, t);
}

void StagedTransactions::clearAllButOpeningBalances() {
    if (!tables_) return;
    const qint64 n = transactionCount();
    for (qint64 recno = 1; recno <= n; ++recno) {
        NewTran t = tables_->readTransaction(recno);
        if (t.opngbalrec || t.cleared == QByteArrayView("X")) continue;
        t.cleared = QByteArrayView("X");
        tables_->replace(recno, t);
    }
}

// Frees the rows, texts and scratch file together, so views handed out earlier are no longer
// valid. The next add makes new tables.
void StagedTransactions::clear() { tables_.reset(); }

// Looks at transactions alone; staged elements or tags do not make it false.
bool StagedTransactions::empty() const { return transactionCount() == 0; }
qint64 StagedTransactions::transactionCount() const {
    return tables_ ? static_cast<qint64>(tables_->transactions.size()) : 0;
}
qint64 StagedTransactions::elementCount() const { return tables_ ? tables_->elements : 0; }
qint64 StagedTransactions::tagCount() const { return tables_ ? tables_->tags : 0; }

int StagedTransactions::highestTransno() const {
    if (!tables_ || tables_->transactions.empty()) return 0;
    return std::max(0, tables_->highestTransno);
}

std::optional<NewTran> StagedTransactions::transaction(qint64 recno) const {
    if (!tables_ || !tables_->has(recno)) return std::nullopt;
    return tables_->readTransaction(recno);
}

std::optional<NewTran> StagedTransactions::summary(qint64 recno) const {
    if (!tables_ || !tables_->has(recno)) return std::nullopt;
    return tables_->summary(recno);
}

// The first row that carries the number, as a keyed search finds it.
std::optional<NewTran> StagedTransactions::transactionNumbered(int transno) const {
    if (!tables_) return std::nullopt;
    // A linear search that decodes the head of each row up to the match, then the whole of the
    // matching row. If several rows share the number, the lowest row number wins.
    for (qint64 recno = 1; recno <= transactionCount(); ++recno)
        if (tables_->summary(recno).transno == transno) return transaction(recno);
    return std::nullopt;
}

std::vector<NewElt> StagedTransactions::elementsOf(int transno) const {
    std::vector<NewElt> rows;
    if (!tables_) return rows;
    tables_->forEachElement([&](const NewElt& e) {
        if (e.transno == transno) rows.push_back(e);
    });
    return rows;
}

void StagedTransactions::forEachTransaction(const std::function<void(const NewTran&)>& visit) const {
    for (qint64 recno = 1; recno <= transactionCount(); ++recno) visit(tables_->readTransaction(recno));
}

void StagedTransactions::forEachElement(const std::function<void(const NewElt&)>& visit) const {
    if (tables_) tables_->forEachElement(visit);
}

void StagedTransactions::forEachTag(const std::function<void(const NewTag&)>& visit) const {
    if (!tables_) return;
    qint64 recno = 0;
    tables_->tagRows.forEachRow([&](const unsigned char* p) {
        RowReader r(p);
        NewTag t;
        t.transno = r.integer();
        t.eltno = r.integer();
        t.tagnum = r.integer();
        t.recno = ++recno;
        visit(t);
        // The end of this row is the start of the next; returning any other position would make
        // the following rows decode wrongly.
        return r.position();
    });
}

void StagedTransactions::forEachSummary(const std::function<void(const NewTran&)>& visit) const {
    for (qint64 recno = 1; recno <= transactionCount(); ++recno) visit(tables_->summary(recno));
}

// Dates compare as their ISO texts do (the form the tables store), an empty date first; cheque
// numbers as UTF-8 bytes, the order of their characters; ties keep the staging order.
void StagedTransactions::forEachSummaryByDate(const std::function<void(const NewTran&)>& visit) const {
    if (!tables_) return;
    if (!tables_->byDateKnown) tables_->sortByDate();
    tables_->byDate.forEach([&](std::uint32_t recno) { visit(tables_->summary(recno)); });
}
