#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/database.h"
#include "data/form_list.h"
#include "data/holds.h"
#include "data/tallivar_error.h"

// formlist lives in the program folder's file; openformlist holds it shared or alone, and
// closformlist marks the screen's record deleted only while the table is open.
TEST(FormList, OpenHoldsTheTableAndCloseDeletesTheScreensRecord) {
    QTemporaryDir dir;
    {
        const auto db = Database::open(dir.path(), Database::Folder::Program);
        db->exec("INSERT INTO formlist (formname, chgshowing) VALUES ('BS419S01', 1), ('BS419S02', 0)");
    }
    FormList list(dir.path());
    list.close("BS419S01");  // not open: nothing happens
    list.open("SH");
    TableHolds other(dir.path());
    EXPECT_NO_THROW(other.hold("formlist", HoldMode::Shared));
    other.releaseAll();
    list.open("EX");
    try {
        other.hold("formlist", HoldMode::Shared);
        ADD_FAILURE() << "an exclusive formlist was shared";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::FileInUse);
    }
    list.close("BS419S01");
    const auto db = Database::open(dir.path(), Database::Folder::Program);
    Statement s = db->prepare("SELECT formname FROM formlist WHERE deleted = 0");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "BS419S02");
    EXPECT_FALSE(s.step());
}
