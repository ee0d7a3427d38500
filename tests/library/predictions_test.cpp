#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "data/database.h"
#include "library/predictions.h"
#include "support/recording_dialogs.h"

namespace {

struct PredictionsTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    RecordingDialogs dialogs;

    QStringList rows() {
        Statement s = db->prepare(
            "SELECT predictcd, predictde, usepredict FROM predicts WHERE deleted = 0 ORDER BY recno");
        QStringList out;
        while (s.step()) out << QStringLiteral("%1 | %2 | %3").arg(s.text(0), s.text(1)).arg(s.integer(2));
        return out;
    }
};

TEST_F(PredictionsTest, ANewCodeIsAddedPredictingAndASwitchSticks) {
    db->exec("DROP TABLE predicts");  // a data folder of a layout before predicts
    EXPECT_TRUE(getPredict(*db, "BS201S03"));
    EXPECT_TRUE(getPredict(*db, "BS421S03"));
    EXPECT_TRUE(getPredict(*db, "BS201S03"));
    EXPECT_EQ(rows(), (QStringList{"BS201S03 | Date and descriptions in BS201S03 | 1",
                                   "BS421S03 | Not coded in BSCOMMON | 1"}));

    EXPECT_TRUE(chgPredict(*db, dialogs, "BS421S03", false));
    EXPECT_FALSE(getPredict(*db, "BS421S03"));
    EXPECT_TRUE(getPredict(*db, "BS201S03"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PredictionsTest, SwitchingAMissingCodeOrTableIsToldAndChangesNothing) {
    EXPECT_FALSE(chgPredict(*db, dialogs, "BS999S01", false));
    db->exec("DROP TABLE predicts");
    EXPECT_FALSE(chgPredict(*db, dialogs, "BS999S01", false));
    // The first message comes from the missing row and the second from the missing table, which
    // chgPredict reports instead of creating.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Record not found in PREDICTS");
    EXPECT_EQ(dialogs.messages[1].text, "File PREDICTS not found");
    for (const Message& m : dialogs.messages) {
        EXPECT_EQ(m.title, "Warning");
        EXPECT_EQ(m.icon, Icon::Question);
    }
}

}  // namespace
