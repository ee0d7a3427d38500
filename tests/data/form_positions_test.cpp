#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/database.h"
#include "data/form_positions.h"

namespace {

FormPosition at(int usercd, const char* formname, int t, int l, int w, int h) {
    FormPosition r;
    r.usercd = usercd;
    r.formname = QString::fromLatin1(formname);
    r.t = t;
    r.l = l;
    r.w = w;
    r.h = h;
    return r;
}

qint64 rowsOf(const QString& folder) {
    return Database::open(folder, Database::Folder::Program)->rawCount("formposn");
}

}  // namespace

// Two copies of the suite closing the same screen write the one row of (user, screen); another
// user or screen gets its own.
TEST(FormPositions, EachUserAndScreenHasOneRowWhoeverSavesIt) {
    QTemporaryDir dir;
    const FormPositions first(dir.path());
    const FormPositions second(dir.path());
    first.save(at(1, "BS419S01", 10, 20, 700, 500));
    second.save(at(1, "BS419S01", 30, 40, 800, 600));
    EXPECT_EQ(rowsOf(dir.path()), 1);
    const FormPosition kept = *first.find(1, "BS419S01");
    EXPECT_EQ(kept.t, 30);
    EXPECT_EQ(kept.w, 800);

    first.save(at(2, "BS419S01", 1, 2, 3, 4));
    first.save(at(1, "BS419S02", 1, 2, 3, 4));
    EXPECT_EQ(rowsOf(dir.path()), 3);
    EXPECT_FALSE(first.find(3, "BS419S01"));
}

// The font fields belong to the suite's preferences screen: a save keeps them.
TEST(FormPositions, ASaveKeepsTheUsersFontAndWritesBalloonsAndPrediction) {
    QTemporaryDir dir;
    const FormPositions store(dir.path());
    FormPosition r = at(1, "BS419S02", 0, 0, 700, 500);
    store.save(r);
    Database::open(dir.path(), Database::Folder::Program)
        ->exec("UPDATE formposn SET userfont = 'Arial', userfontsz = 12, userfontbo = 1");
    r.balloons = true;
    r.usepredict = true;
    r.w = 720;
    store.save(r);
    const FormPosition kept = *store.find(1, "BS419S02");
    EXPECT_EQ(kept.userfont, "Arial");
    EXPECT_EQ(kept.userfontsz, 12);
    EXPECT_TRUE(kept.userfontbo);
    EXPECT_TRUE(kept.balloons);
    EXPECT_TRUE(kept.usepredict);
    EXPECT_EQ(kept.w, 720);

    // The host's main window: the geometry alone, balloons and prediction as they were.
    store.saveGeometry(at(1, "BS419S02", 5, 6, 7, 8));
    const FormPosition main = *store.find(1, "BS419S02");
    EXPECT_EQ(main.h, 8);
    EXPECT_TRUE(main.balloons);
    EXPECT_EQ(rowsOf(dir.path()), 1);
}
