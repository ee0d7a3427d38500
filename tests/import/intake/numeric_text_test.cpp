#include <gtest/gtest.h>

#include <QString>

#include "import/intake/numeric_text.h"

TEST(NumericText, ReadsUpToTheFirstCharacterThatCannotBelongToANumber) {
    const struct {
        const char* text;
        long long cents;
    } cases[] = {
        {"12.50", 1250},  {"  -3.2", -320}, {"+7", 700}, {"1,200.00", 100}, {"0.005", 1},    {"-0.005", -1},
        {"19.999", 2000}, {"abc", 0},       {"", 0},     {"5.5.5", 550},    {"12 34", 1200}, {"-", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(numericValue(QString(c.text)).cents(), c.cents) << c.text;
    EXPECT_EQ(numericWhole(u"  42abc"), 42);
    EXPECT_EQ(numericWhole(u"-7.9"), -7);
}

TEST(NumericText, AmountsLoseTheirThousandsCommasFirst) {
    EXPECT_EQ(amountValue(u"-1,234.56").cents(), -123456);
    EXPECT_EQ(amountValue(u"2,500.00").cents(), 250000);
    EXPECT_EQ(amountValue(u"1,000,000").cents(), 100000000);
}

TEST(NumericText, TransactionAmountsAreReadWholeOrNotAtAll) {
    const struct {
        const char16_t* text;
        bool readable;
        bool negative;
        long long cents;
    } cases[] = {
        {u"-$41.94", true, true, 4194},
        {u"$-41.94", true, true, 4194},
        {u"41.94\u20AC", true, false, 4194},
        {u"\u00A31,234.50", true, false, 123450},
        {u" - \u00A5 5000 ", true, true, 500000},
        {u"+41.94 $", true, false, 4194},
        {u"1,234,567.891", true, false, 123456789},
        {u"1,23,456", true, false, 12345600},
        {u".5", true, false, 50},
        {u"-0.00", true, true, 0},
        {u"", true, false, 0},
        {u"-", true, true, 0},
        {u"12.3x4", false, false, 0},
        {u"12,50", false, false, 0},
        {u"1.234,50", false, false, 0},
        {u",123", false, false, 0},
        {u"1,,234", false, false, 0},
        {u"12 34", false, false, 0},
        {u"--5", false, false, 0},
        {u"$41.94$", false, false, 0},
        {u"41.94-", false, false, 0},
        {u"(41.94)", false, false, 0},
        {u"41.94 USD", false, false, 0},
        {u"1.2.3", false, false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<WrittenAmount> amount = transactionAmount(text);
        EXPECT_EQ(amount.has_value(), c.readable);
        if (!amount || !c.readable) continue;
        EXPECT_EQ(amount->negative, c.negative);
        EXPECT_EQ(amount->size.cents(), c.cents);
    }
}
