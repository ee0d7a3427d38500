#include <gtest/gtest.h>

#include <QString>

#include "import/intake/numeric_text.h"

TEST(NumericText, ReadsUpToTheFirstCharacterThatCannotBelongToANumber) {
    const struct {
        const char* text;
        long long cents;
    } cases[] = {
        {"12.50", 1250},    {"  -3.2", -320},  {"+7", 700},          {"1,200.00", 100},
        {"0.005", 1},       {"-0.005", -1},    {"19.999", 2000},     {"abc", 0},
        {"", 0},            {"5.5.5", 550},    {"12 34", 1200},      {"-", 0},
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
