// The review listing built from the staged rows, without a screen: its dates in the host's
// order and its rows' texts.

#include <gtest/gtest.h>

#include "data/staged_transactions.h"
#include "import/transactions/review_listing.h"

TEST(ReviewListingDates, FourDigitYearsInTheHostDateOrder) {
    const QDate d(2005, 1, 31);
    const std::pair<const char*, const char*> cases[] = {
        {"BRITISH", "31/01/2005"}, {"british", "31/01/2005"}, {"AMERICAN", "01/31/2005"},
        {"USA", "01-31-2005"},     {"GERMAN", "31.01.2005"},  {"ITALIAN", "31-01-2005"},
        {"ANSI", "2005.01.31"},    {"JAPAN", "2005/01/31"},   {"YMD", "2005/01/31"},
        {"DMY", "31/01/2005"},     {"no such", "01/31/2005"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(listingDate(d, listingDateStyle(name)), text) << name;
    EXPECT_EQ(listingDate(QDate(), listingDateStyle("BRITISH")), QString(10, QLatin1Char(' ')));
}

TEST(ReviewListingRows, AmountsWiderThanTheirColumnKeepEveryDigit) {
    StagedTransactions staged;
    staged.add(NewTran{.paidto = "Big",
                       .AMOUNT = Money::fromCents(12345678901),
                       .cheqdt = QDate(2005, 1, 2),
                       .cleared = "X",
                       .xType = "C"});
    const ReviewListing listing = buildReviewListing(staged);
    ASSERT_EQ(listing.rows.size(), 5u);
    const QString text = listingRowText(listing.rows[3], staged, listingDateStyle("BRITISH"));
    EXPECT_EQ(text,
              "02/01/2005         123456789.01   Credit   Big                                                "
              " CLEARED");
    EXPECT_EQ(listingRowLength(listing.rows[3], staged), text.size());
    EXPECT_EQ(listing.widest, text.size());
    EXPECT_EQ(listing.closing, Money::fromCents(12345678901));
}
