#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/row_places.h"

// The places as a table gets them: rows one after another, a new block now and then, rows that
// grow and move to the end; read back in order, out of order and after each move, always as a
// plain list of places says. Moving many rows keeps every place whole, with the same answers.
TEST(RowPlaces, EveryPlaceReadsBackAsSetWhateverItsStep) {
    for (const int moves : {0, 40, 3000}) {
        RowPlaces places;
        std::vector<RowPlaces::Place> model;
        std::mt19937 random(7);
        RowPlaces::Place next = 0;
        for (int row = 0; row < 20000; ++row) {
            if (row % 700 == 699) next = (next >> 14) + 1 << 14;  // the next block
            model.push_back(next);
            places.push_back(next);
            next += 1 + random() % (row % 5000 == 0 ? 1000 : 60);  // now and then a long row
        }
        for (int m = 0; m < moves; ++m) {
            const std::size_t row = random() % model.size();
            model[row] = next;
            places.set(row, next);
            next += 30;
            ASSERT_EQ(places[row], model[row]);
        }
        ASSERT_EQ(places.size(), model.size());
        for (std::size_t row = 0; row < model.size(); ++row) ASSERT_EQ(places[row], model[row]) << row;
        for (int i = 0; i < 2000; ++i) {
            const std::size_t row = random() % model.size();
            ASSERT_EQ(places[row], model[row]) << row;
        }
    }
}

TEST(RowOrder, RowNumbersReadBackInTheirOrderNearOrFar) {
    const std::vector<std::uint32_t> rows = {1, 2, 3, 5, 4, 200000, 7, 0x7FFFFFFF, 1, 130, 129};
    RowOrder order;
    EXPECT_TRUE(order.empty());
    order.assign(rows);
    std::vector<std::uint32_t> back;
    order.forEach([&](std::uint32_t row) { back.push_back(row); });
    EXPECT_EQ(back, rows);
}
