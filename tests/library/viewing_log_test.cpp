#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "library/viewing_log.h"
#include "support/recording_dialogs.h"

namespace {

// Counting back crosses 29 February: 30 days before is 31 January and 31 days before is 30
// January.
const QDate Today(2024, 3, 1);  // the day after a leap day
constexpr int User = 5;
constexpr int PurgeDays = 30;

struct ViewingLogTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Host host;
    RecordingDialogs dialogs;

    ViewingLogTest() { host.dbUsercd = User; }
    void addUser(int usercd, int purgedays) {
        db->exec(QStringLiteral("INSERT INTO wsecfile (usercd, purgedays) VALUES (%1, %2)")
                     .arg(usercd)
                     .arg(purgedays)
                     .toUtf8()
                     .constData());
    }
    // A row viewed at the time given, or with no viewing time when it is empty.
    void addView(int transno, const QString& viewdtti) {
        const QString time =
            viewdtti.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + viewdtti + QLatin1Char('\'');
        db->exec(QStringLiteral("INSERT INTO translog (transno, viewdtti) VALUES (%1, %2)")
                     .arg(transno)
                     .arg(time)
                     .toUtf8()
                     .constData());
    }
    QList<int> live() {
        Statement s = db->prepare("SELECT transno FROM translog WHERE deleted = 0 ORDER BY transno");
        QList<int> out;
        while (s.step()) out << static_cast<int>(s.integer(0));
        return out;
    }
    static QString at(int daysAgo, const char* time) {
        return Today.addDays(-daysAgo).toString(Qt::ISODate) + QLatin1Char('T') + QLatin1String(time);
    }
};

// The limit goes by calendar day, not by hours: rows 3 and 4 both fall on 31 January and stay,
// whatever their time. Rows 5 and 6 are older and go, which makes 2, and row 7 has no time to
// judge by and stays.
TEST_F(ViewingLogTest, ARowViewedExactlyThePurgeDaysAgoStaysAndOneADayOlderGoes) {
    addUser(User, PurgeDays);
    addView(1, at(0, "09:00:00"));
    addView(2, at(PurgeDays - 1, "23:59:59"));
    addView(3, at(PurgeDays, "00:00:00"));
    addView(4, at(PurgeDays, "23:59:59"));
    addView(5, at(PurgeDays + 1, "23:59:59"));
    addView(6, at(400, "12:00:00"));
    addView(7, {});
    EXPECT_EQ(purgerecent(*db, host, dialogs, Today), 2);
    EXPECT_EQ(live(), (QList<int>{1, 2, 3, 4, 7}));
    EXPECT_TRUE(host.pulogpurged);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ViewingLogTest, AUserWithoutAWsecfileRowIsToldAndNothingIsPurged) {
    // Another user's row with 0 days must not be used in place of the missing one.
    addUser(User + 1, 0);
    addView(1, at(400, "12:00:00"));
    EXPECT_EQ(purgerecent(*db, host, dialogs, Today), 0);
    EXPECT_EQ(live(), QList<int>{1});
    // The flag is set even though nothing was purged.
    EXPECT_TRUE(host.pulogpurged);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().text, "ERROR: Not found in WSECFILE");
    EXPECT_EQ(dialogs.last().icon, Icon::Question);
}

TEST_F(ViewingLogTest, AReadOnlyDatabaseIsLeftAlone) {
    addUser(User, PurgeDays);
    addView(1, at(400, "12:00:00"));
    // The user row is present and the view is 400 days old, so the read-only mode alone keeps it.
    // The writable db stays open for live().
    auto readOnly = Database::open(dir.path(), Database::Mode::ReadOnly);
    EXPECT_EQ(purgerecent(*readOnly, host, dialogs, Today), 0);
    EXPECT_EQ(live(), QList<int>{1});
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
