#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "library/access_rights.h"

namespace {

constexpr int Account = 7;
constexpr int User = 3;

struct Rights {
    bool write, read, override, transfer;
    bool operator==(const Rights&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rights& r) {
    return out << "write " << r.write << ", read " << r.read << ", override " << r.override << ", transfer "
               << r.transfer;
}

struct AccessRightsTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
    Host host;

    AccessRightsTest() { host.dbUsercd = User; }
    Rights rightsOn(int bankno) {
        return {CanIwrite(*db, host, bankno), CanIread(*db, host, bankno), CanIoverride(*db, host, bankno),
                CanITransfer(*db, host, bankno)};
    }
    void addRow(int bankno, int usercd, const char* flags, bool deleted = false) {
        db->exec(
            QStringLiteral(
                "INSERT INTO wsecuser (bankno, usercd, writeflag, readflag, override, transfers, deleted) "
                "VALUES (%1, %2, %3, %4)")
                .arg(bankno)
                .arg(usercd)
                .arg(QLatin1String(flags))
                .arg(deleted ? 1 : 0)
                .toUtf8()
                .constData());
    }
};

TEST_F(AccessRightsTest, SecurityOnAndOff) {
    const struct {
        const char* what;
        bool pwon;
        const char* flags;  // the user's row on the account: write, read, override, transfers; null for none
        Rights rights;
    } cases[] = {
        {"security off, no row: every right but override", false, nullptr, {true, true, false, true}},
        {"security off, a row that refuses all: the row does not count",
         false,
         "0, 0, 0, 0",
         {true, true, false, true}},
        {"security off, a row that grants all: still no override",
         false,
         "1, 1, 1, 1",
         {true, true, false, true}},
        {"security on, no row: every right", true, nullptr, {true, true, true, true}},
        {"security on, a row that refuses all", true, "0, 0, 0, 0", {false, false, false, false}},
        {"security on, the row decides each right", true, "1, 0, 1, 0", {true, false, true, false}},
        {"security on, the row decides each right the other way",
         true,
         "0, 1, 0, 1",
         {false, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->exec("DELETE FROM wsecuser");
        host.pwon = c.pwon;
        if (c.flags) addRow(Account, User, c.flags);
        EXPECT_EQ(rightsOn(Account), c.rights);
    }
}

TEST_F(AccessRightsTest, OnlyTheLiveRowOfThisUserOnThisAccountCounts) {
    host.pwon = true;
    addRow(Account, User + 1, "0, 0, 0, 0");    // another user
    addRow(Account + 1, User, "0, 0, 0, 0");    // another account
    addRow(Account, User, "0, 0, 0, 0", true);  // marked deleted
    EXPECT_EQ(rightsOn(Account), (Rights{true, true, true, true}));
    EXPECT_EQ(rightsOn(Account + 1), (Rights{false, false, false, false}));
}

}  // namespace
