#include <gtest/gtest.h>

#include "models/split_view.h"
#include "support/staged_session.h"

namespace {

constexpr qint64 initno = RunValues::initno;

Money cents(qint64 c) { return Money::fromCents(c); }

NewTran transaction(qint64 amountCents, const char* xtype, const char* delflag = "") {
    return NewTran{.paidto = "Grocer",
                   .AMOUNT = cents(amountCents),
                   .cheqdt = QDate(2005, 1, 10),
                   .xType = xtype,
                   .delflag = delflag};
}

NewElt element(int transno, qint64 amountCents, const char* catcd, const char* spenton) {
    return NewElt{.transno = transno,
                  .catcd = catcd,
                  .paidto = "Grocer",
                  .AMOUNT = cents(amountCents),
                  .spenton = spenton};
}

struct SplitViewFixture : StagedSessionFixture {
    std::unique_ptr<SplitView> view;

    SplitView& open(int transno) {
        view = std::make_unique<SplitView>(session(), screenServices(), transno);
        view->open();
        return *view;
    }
    QStringList rows() const {
        QStringList out;
        for (const EltsRow& r : view->props().ELTS) out << r.text;
        return out;
    }
    std::vector<qint64> recnos() const {
        std::vector<qint64> out;
        for (const EltsRow& r : view->props().ELTS) out.push_back(r.recno);
        return out;
    }
};

}  // namespace

TEST_F(SplitViewFixture, OpensModelessOnTheAccountWithItsHeadings) {
    stage(transaction(100, "D"));
    stage(element(1, 100, "Food", ""));
    SplitView& v = open(1);
    EXPECT_EQ(v.name(), "BS419S03");
    EXPECT_FALSE(v.isModal());
    EXPECT_EQ(v.caption(), "View  Transaction elements- BS419S03");
    EXPECT_EQ(v.props().transno, 1);
    EXPECT_EQ(v.state().text("BankDesc"), "Checking");
    EXPECT_EQ(v.state().text("lblImporting"), "Importing Transactions to");
    EXPECT_EQ(v.state().text("lblHeading"),
              "This screen will show split items in a transaction if they exist");
    EXPECT_EQ(v.state().text("lblTotal"), "Total of all split items");
    EXPECT_EQ(v.state().text("ESCAPE"), "Close");
    EXPECT_EQ(v.state().text("lblcolHeader"),
              "Type          Amount Category                        Paid to                        Spent on  "
              "           Notes");
    EXPECT_TRUE(dialogs.messages.empty());

    v.close();
    EXPECT_TRUE(v.isClosed());
    EXPECT_EQ(store().transaction(1)->delflag, "");
}

TEST_F(SplitViewFixture, AnUnsplitTransactionShowsOneElementOfItsAmount) {
    stage(transaction(5750, "D"));
    stage(element(1, 5750, "Groceries", "Weekly shop"));
    open(1);
    EXPECT_EQ(rows(), QStringList{"Debit         57.50 Groceries                        Grocer               "
                                  "          Weekly shop          "});
    EXPECT_EQ(recnos(), std::vector<qint64>{1});
    EXPECT_EQ(view->props().total, cents(5750));
    EXPECT_EQ(view->state().text("totamount"), "57.50");
}

// A debit split with a refund line: the refund works against the debit, so it shows negative
// and the total is the transaction's amount. Elements of other transactions are not listed,
// even when staged between this one's.
TEST_F(SplitViewFixture, ASplitRefundShowsItsLinesInStagingOrderWithTheirSum) {
    stage(transaction(9999, "C"));
    stage(element(1, 9999, "Salary", ""));
    stage(transaction(5750, "D"));
    stage(element(2, 7000, "Groceries", "Food"));
    stage(element(2, -1250, "Refunds:Returned goods", "Bottle deposit"));
    stage(element(3, 100, "Other", ""));  // another transaction's element between this one's
    stage(element(2, 0, "Household", ""));
    open(2);
    const QStringList expected = {
        "Debit         70.00 Groceries                        Grocer                         Food            "
        "     ",
        "Debit        -12.50 Refunds:Returned goods           Grocer                         Bottle deposit  "
        "     ",
        "Debit          0.00 Household                        Grocer                                         "
        "     ",
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(recnos(), (std::vector<qint64>{2, 3, 5}));
    EXPECT_EQ(view->state().text("totamount"), "57.50");
}

TEST_F(SplitViewFixture, LongFieldsAreCutToTheirColumnsAndACreditSaysSo) {
    stage(transaction(123456, "C"));
    stage(NewElt{.transno = 1,
                 .catcd = "A category code thirty-two chars",
                 .paidto = "A payee whose name runs well past thirty",
                 .AMOUNT = cents(123456),
                 .spenton = "A memo longer than twenty",
                 .expnotes = "Notes that run past twenty"});
    open(1);
    EXPECT_EQ(
        rows(),
        QStringList{"Credit      1234.56 A category code thirty-two chars A payee whose name runs well p "
                    "A memo longer than t Notes that run past "});
}

TEST_F(SplitViewFixture, NothingFoundListsNoneWithATotalOfNought) {
    struct Case {
        const char* name;
        bool stageOthers;
    };
    for (const Case c : {Case{"nothing staged", false}, Case{"no element of that number", true}}) {
        SCOPED_TRACE(c.name);
        store().clear();
        if (c.stageOthers) {
            stage(transaction(100, "D"));
            stage(element(1, 100, "Food", ""));
        }
        open(2);
        EXPECT_EQ(rows(), QStringList{"None"});
        EXPECT_EQ(recnos(), std::vector<qint64>{initno});
        EXPECT_EQ(view->props().total, Money());
        EXPECT_EQ(view->state().text("totamount"), "0.00");
    }
}

TEST_F(SplitViewFixture, ElementsOfAnIgnoredTransactionAreStillShown) {
    stage(transaction(2000, "D", "D"));
    stage(element(1, 2000, "Food", ""));
    open(1);
    EXPECT_EQ(rows(), QStringList{"Debit         20.00 Food                             Grocer               "
                                  "                               "});
    EXPECT_EQ(view->state().text("totamount"), "20.00");
}
