#include "import/transactions/posting.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/dialogs.h"
#include "core/host.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/posting_queries.h"
#include "data/signed_amount.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"
#include "library/month_end.h"

namespace {

constexpr int SplitByMonth = 2;
constexpr qint64 ProgressEvery = 5000;

const QString Warning = QStringLiteral("Warning");

// A number as the error log and the messages write it: right-aligned in ten characters.
QString str10(qint64 n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

// A staged category code as the books keep it: without the padding to its width.
QByteArrayView withoutPadding(QByteArrayView code) {
    while (!code.isEmpty() && code.back() == ' ') code.chop(1);
    return code;
}

bool isCleared(const NewTran& t) { return t.cleared == QByteArrayView("X"); }
bool isPostable(const NewTran& t) { return t.delflag != QByteArrayView("D") && !t.opngbalrec; }

void warn(ImportRun& session, const QString& text) {
    session.dialogs().message({Warning, text, Icon::Question});
}

void reportLookupFailure(ImportRun& session, const QString& what, const QString& code,
                         const QString& logText) {
    warn(session,
         QStringLiteral(
             "ERROR: Cannot update %1 with new Statment Number\n\nClick Show Errors button for details")
             .arg(what));
    session.workspace().wkerrlog.add(code, logText);
}

struct Target {
    Bank account;
    BankStat openingStatement;
};

// The account and its statement ostatno, looked up before anything is written.
std::optional<Target> lookUpTarget(ImportRun& session, const PostingInput& in, int bankno) {
    const std::optional<Bank> account = session.bookkeeping().bankByNo(bankno);
    if (!account) {
        reportLookupFailure(
            session, QStringLiteral("BANKS"), QStringLiteral("Process01"),
            QStringLiteral("Cannot update BANKS with new Statment Number:- ") + str10(bankno));
        return std::nullopt;
    }
    const Seek<BankStat> statement = session.bookkeeping().seekStatement(bankno, in.ostatno);
    if (!statement.exact) {
        reportLookupFailure(session, QStringLiteral("BANKSTAT"), QStringLiteral("Process02"),
                            QStringLiteral("Cannot update BANKSTAT with new Statment Number:- ") +
                                str10(bankno) + str10(in.ostatno));
        return std::nullopt;
    }
    return Target{*account, *statement.row};
}

// A set of transaction numbers, one bit each between the lowest and the highest.
class TransnoSet {
public:
    explicit TransnoSet(const std::vector<int>& transnos) {
        if (transnos.empty()) return;
        const auto [low, high] = std::minmax_element(transnos.begin(), transnos.end());
        first_ = *low;
        bits_.assign(static_cast<size_t>(static_cast<qint64>(*high) - *low + 1), false);
        for (int t : transnos) bits_[static_cast<size_t>(static_cast<qint64>(t) - first_)] = true;
    }
    bool contains(int transno) const {
        const qint64 i = static_cast<qint64>(transno) - first_;
        return i >= 0 && i < static_cast<qint64>(bits_.size()) && bits_[static_cast<size_t>(i)];
    }

private:
    int first_ = 0;
    std::vector<bool> bits_;
};

// What a posting writes, worked out from the summaries before the first write: the transactions
// posted in the order they are posted, and the elements and tags that follow them. The order
// costs four bytes a transaction, the numbers posted one bit.
struct PostingPlan {
    int firstMonth = 0;       // the earliest month of the staged rows
    std::vector<int> posted;  // recno of the transactions posted: the cleared ones in
    size_t clearedCount = 0;  // date order, then the others in date order
    TransnoSet imported{{}};  // transno of every transaction posted
    qint64 elements = 0;
    qint64 tags = 0;

    bool posts(int transno) const { return imported.contains(transno); }
    bool posts(const NewElt& e) const { return posts(e.transno) && !e.opngbalrec; }
    qint64 transactions() const { return static_cast<qint64>(posted.size()); }
    qint64 rows() const { return transactions() + elements + tags; }
};

PostingPlan planPosting(const StagedTransactions& staged) {
    PostingPlan plan;
    plan.posted.reserve(static_cast<size_t>(staged.transactionCount()));
    std::vector<int> imported;
    imported.reserve(static_cast<size_t>(staged.transactionCount()));
    std::vector<int> others;        // few: the last weeks of a file are not yet cleared
    std::optional<int> firstMonth;  // of the first row in date order
    staged.forEachSummaryByDate([&](const NewTran& t) {
        if (!firstMonth) firstMonth = yearMonthOf(t.cheqdt);
        if (!isPostable(t)) return;
        (isCleared(t) ? plan.posted : others).push_back(static_cast<int>(t.recno));
        imported.push_back(t.transno);
    });
    plan.firstMonth = firstMonth.value_or(0);
    plan.clearedCount = plan.posted.size();
    plan.posted.insert(plan.posted.end(), others.begin(), others.end());
    plan.imported = TransnoSet(imported);
    staged.forEachElement([&](const NewElt& e) { plan.elements += plan.posts(e) ? 1 : 0; });
    staged.forEachTag([&](const NewTag& t) { plan.tags += plan.posts(t.transno) ? 1 : 0; });
    return plan;
}

// The writing of one posting, inside the caller's database transaction.
class Poster {
public:
    Poster(ImportRun& session, const PostingInput& in, const PostingHooks& hooks, const PostingPlan& plan,
           const Target& target, int statnumber, Money openingBalance)
        : session_(session),
          in_(in),
          hooks_(hooks),
          plan_(plan),
          target_(target),
          q_(session.database()),
          bankno_(target.account.bankno),
          bankRecno_(in.oBankRecNo != 0 ? in.oBankRecNo : target.account.recno),
          statnumber_(statnumber),
          balance_(openingBalance),
          currentMonth_(plan.firstMonth),
          writesRows_(!session.run().dryRun) {}

    void setUpOpeningStatement(Money openingBalance) {
        q_.setAccountOpening(target_.account.recno, statnumber_, openingBalance);
        wrote();
        q_.renumberStatement(target_.openingStatement.recno, statnumber_, openingBalance);
        wrote();
    }

    // The cleared transactions in date order, cut into statements, then the others.
    void postTransactions() {
        progress();
        for (size_t i = 0; i < plan_.posted.size(); ++i) {
            if (!writesRows_) {
                // A dry run counts: the summary has what the statements need.
                const NewTran t = summary(plan_.posted[i]);
                if (in_.option == SplitByMonth && i < plan_.clearedCount) startMonthOf(t.cheqdt);
                count(signedAmount(t.xType, t.AMOUNT));
                continue;
            }
            const NewTran t = staged(plan_.posted[i]);
            if (in_.option == SplitByMonth && i < plan_.clearedCount) startMonthOf(t.cheqdt);
            post(t);
        }
    }

    void postElementsAndTags() {
        if (!writesRows_) {
            // A dry run only counts, and the plan has counted the rows each table would get.
            for (qint64 i = 0; i < plan_.elements + plan_.tags; ++i) wroteStagedRow();
            if (stagedDone_ % ProgressEvery != 0) progress();
            return;
        }
        const StagedTransactions& staged = session_.workspace().staged;
        staged.forEachElement([this](const NewElt& e) {
            if (!plan_.posts(e)) return;
            NewElt stored = e;
            stored.catcd = withoutPadding(e.catcd);
            q_.addElement(stored, bankno_);
            wroteStagedRow();
        });
        staged.forEachTag([this](const NewTag& t) {
            if (!plan_.posts(t.transno)) return;
            q_.addTag(Tag{0, t.transno, t.eltno, t.tagnum});
            wroteStagedRow();
        });
        if (stagedDone_ % ProgressEvery != 0) progress();
    }

    int statnumber() const { return statnumber_; }
    bool cutAny() const { return cutAny_; }

private:
    // The plan holds only rows that are staged, and nothing changes them while posting runs.
    NewTran staged(qint64 recno) const {
        const std::optional<NewTran> t = session_.workspace().staged.transaction(recno);
        if (!t)
            throw TallivarError(ErrorNumber::TableCorrupted,
                                QStringLiteral("The staged transaction %1 is missing").arg(recno), {},
                                QStringLiteral("postTransactions"));
        return *t;
    }

    // A cleared transaction of a later month closes the statement in use, unless it is still empty.
    NewTran summary(qint64 recno) const {
        const std::optional<NewTran> t = session_.workspace().staged.summary(recno);
        if (!t)
            throw TallivarError(ErrorNumber::TableCorrupted,
                                QStringLiteral("The staged transaction %1 is missing").arg(recno), {},
                                QStringLiteral("postTransactions"));
        return *t;
    }

    void startMonthOf(const QDate& cheqdt) {
        const int month = yearMonthOf(cheqdt);
        if (month <= currentMonth_) return;
        if (inStatement_ > 0) cutStatement(currentMonth_, month);
        currentMonth_ = month;
        inStatement_ = 0;
    }

    void post(const NewTran& t) {
        q_.addTrans(t, bankno_, statnumber_, t.cheqdt.isValid() ? t.cheqdt.month() : 0);
        count(signedAmount(t.xType, t.AMOUNT));
    }

    void count(Money signedAmount) {
        balance_ += signedAmount;
        ++inStatement_;
        wroteStagedRow();
    }

    void cutStatement(int closingMonth, int nextMonth) {
        const Seek<BankStat> closing = session_.bookkeeping().seekStatement(bankno_, statnumber_);
        if (closing.exact) {
            const MonthEnd end = monthEndOf(closingMonth);
            q_.completeStatement(closing.row->recno, end.date, statementRef(end));
            wrote();
        } else {
            reportMissingStatement();
        }
        ++statnumber_;
        cutAny_ = true;
        const MonthEnd next = monthEndOf(nextMonth);
        q_.addStatement(BankStat{0, bankno_, statnumber_, balance_, false, next.date, statementRef(next)});
        wrote();
        q_.setLastStatement(bankRecno_, statnumber_);
        wrote();
    }

    // The statement is left as it is and posting goes on with the next number.
    void reportMissingStatement() {
        warn(session_, QStringLiteral("ERROR: Cannot update BANKSTAT with new Statment Details\n\n"
                                      "Click Show Errors button for details"));
        session_.workspace().wkerrlog.add(
            QStringLiteral("MkStat-3"),
            QStringLiteral("Cannot update BANKSTAT with new Statement Details:- ") + str10(bankno_) +
                str10(statnumber_));
    }

    void wrote() {
        ++written_;
        if (hooks_.afterEachWrite) hooks_.afterEachWrite(written_);
    }

    void wroteStagedRow() {
        wrote();
        if (++stagedDone_ % ProgressEvery == 0) progress();
    }

    void progress() {
        if (hooks_.progress) hooks_.progress(stagedDone_, plan_.rows());
    }

    ImportRun& session_;
    const PostingInput& in_;
    const PostingHooks& hooks_;
    const PostingPlan& plan_;
    const Target& target_;
    PostingQueries q_;
    int bankno_;
    qint64 bankRecno_;
    int statnumber_;
    Money balance_;
    int currentMonth_;
    // A dry run writes the account's statements, which its summary shows, and only counts the
    // trans, expelts and tags rows: they would be rolled back unread.
    bool writesRows_;
    int inStatement_ = 0;
    bool cutAny_ = false;
    int written_ = 0;
    qint64 stagedDone_ = 0;
};

}  // namespace

namespace {

// On a server another session can make a posting's transaction fail with a serialization
// failure or a deadlock (reported as error 1705); it is rolled back and posted again from the
// start, a few times, before the failure stands. A SQLite file never gets here: its holds
// refuse a second writer at once.
void retryOnServerConflict(Database& db, const std::function<void()>& post) {
    constexpr int Attempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            return post();
        } catch (const TallivarError& e) {
            if (!db.isServer() || e.number() != ErrorNumber::FileInUse) throw;
            if (attempt == Attempts)
                throw TallivarError(
                    e.number(),
                    QStringLiteral("The posting met other sessions' changes %1 times and was not "
                                   "written: %2")
                        .arg(Attempts)
                        .arg(e.message()),
                    e.statement(), e.procedure(), e.line());
        }
    }
}

}  // namespace

PostingResult postTransactions(ImportRun& session, const PostingInput& in, const PostingHooks& hooks) {
    PostingResult result;
    const int statnumber = in.statno1;
    const Money openingBalance = in.OpeningBal + in.PLUSopBal;
    const StagedTransactions& staged = session.workspace().staged;
    const std::optional<Target> target = lookUpTarget(session, in, session.run().bankno);
    if (!target) {
        result.showErrors = true;
        return result;
    }

    const PostingPlan plan = planPosting(staged);
    int lastStatement = 0;
    bool cutAny = false;
    retryOnServerConflict(session.database(), [&] {
        Transaction tx(session.database());
        if (!session.run().dryRun)
            session.importRecord().keepAccount(session.database(), session.run().bankno);
        {
            Poster poster(session, in, hooks, plan, *target, statnumber, openingBalance);
            if (!in.AddingMore) poster.setUpOpeningStatement(openingBalance);
            poster.postTransactions();
            poster.postElementsAndTags();
            lastStatement = poster.statnumber();
            cutAny = poster.cutAny();
        }  // the prepared statements end before the transaction does
        if (!session.run().dryRun && session.importRecord().active())
            result.importno = session.importRecord().write(
                session.database(), {session.run().bankno, target->account.bank_desc, in.AddingMore,
                                     in.option, in.statno1, in.OpeningBal, in.PLUSopBal,
                                     static_cast<int>(plan.transactions()), session.host().dbUsercd});
        tx.commit();
        session.importRecord().posted();
    });

    if (cutAny) session.run().statno = lastStatement;
    result.posted = true;
    result.transactionsPosted = static_cast<int>(plan.transactions());
    result.elementsPosted = static_cast<int>(plan.elements);
    result.tagsPosted = static_cast<int>(plan.tags);
    session.run().alldone = true;
    return result;
}
