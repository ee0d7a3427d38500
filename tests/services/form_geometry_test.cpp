#include <gtest/gtest.h>

#include "data/form_positions.h"
#include "services/centring.h"
#include "services/form_geometry.h"
#include "support/fake_screen.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString HintOfAProgram =
    "Windows in Tallivar are resizable and can be repositioned\n\n"
    "To reposition: Click the title bar and drag\n\n"
    "To resize: Click in the bottom right corner and drag\n\n"
    "More information:\n"
    "This dialog box appears when you start a NEW program and is not\n"
    "shown again for that program\n"
    "The new window size and position will be saved\n"
    "YOUR preferences will be restored next time you open a window\n\n"
    "Dont show this message again?\n"
    "You can set this message OFF in User Preferences";

struct Geometry : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    FakeWindow window;

    void store(const char* screen, int t, int l, int w, int h, bool balloons = false,
               bool usepredict = false) {
        FormPosition r;
        r.usercd = home.host.puusercd;
        r.formname = QString::fromLatin1(screen);
        r.t = t;
        r.l = l;
        r.w = w;
        r.h = h;
        r.balloons = balloons;
        r.usepredict = usepredict;
        FormPositions(home.host.programFolder).save(r);
    }
    std::optional<FormPosition> stored(const char* screen) const {
        return FormPositions(home.host.programFolder).find(home.host.puusercd, QString::fromLatin1(screen));
    }
};

}  // namespace

// A user's first opening of the main screen shows the hint once, without "REMEMBER:"; the next
// new screen shows none, and nothing is stored until the screen closes.
TEST_F(Geometry, TheFirstOpeningOfTheMainScreenShowsTheResizeHintOnce) {
    home.host.punagger = true;
    home.host.pShowBalloons = false;
    resizform(window, "BS419S01", "I", home.host, dialogs);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Information");
    EXPECT_EQ(dialogs.last().text, HintOfAProgram);
    EXPECT_EQ(dialogs.last().icon, Icon::Information);
    EXPECT_EQ(home.host.punagcount, 1);
    EXPECT_TRUE(home.host.pShowBalloons);
    EXPECT_TRUE(home.host.usepredict);
    EXPECT_EQ(window.where, QRect(100, 80, 600, 400));  // the design geometry stays
    EXPECT_FALSE(stored("BS419S01"));

    FakeWindow other;
    resizform(other, "BS420S01", "I", home.host, dialogs);
    resizform(other, "BS419S02", "I", home.host, dialogs);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(Geometry, TheHintIsShownOnlyOnScreensEndingInS01AndOnlyWhenWanted) {
    const struct {
        const char* screen;
        bool punagger;
        int punagcount;
        bool shown;
    } cases[] = {
        {"BS419S01", true, 0, true},   {"bs419s01", true, 0, true},  {"BS419S02", true, 0, false},
        {"BS419S01", false, 0, false}, {"BS419S01", true, 1, false}, {"BS419S01", true, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        dialogs.clear();
        home.host.punagger = c.punagger;
        home.host.punagcount = c.punagcount;
        resizform(window, c.screen, "I", home.host, dialogs);
        EXPECT_EQ(dialogs.messages.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(home.host.punagcount, c.punagcount + (c.shown ? 1 : 0));
    }
    // A count below 0 was shown before: it reminds.
    EXPECT_TRUE(dialogs.last().text.startsWith("REMEMBER:\n\nWindows in Tallivar are resizable"));
}

TEST(ResizeHint, TheSuitesPreferencesScreenPointsAtItsOwnCheckBox) {
    EXPECT_EQ(resizeHintText("BS498S01", 0),
              "Windows in Tallivar are resizable and can be repositioned\n\n"
              "To reposition: Click the title bar and drag\n\n"
              "To resize: Click in the bottom right corner and drag\n\n"
              "Dont show this message again?\n"
              "UN-CHECK the checkbox on this screen which says: -Show Screen Resize messages");
    EXPECT_EQ(resizeHintText("BS419S01", 2), "REMEMBER:\n\n" + HintOfAProgram);
}

// The stored geometry comes back, the size at most the main window's (its height less a title
// bar); the position as stored, even beyond the main window.
TEST_F(Geometry, AStoredGeometryIsRestoredWithinTheMainWindow) {
    const struct {
        const char* name;
        QRect stored;
        QRect opened;
    } cases[] = {
        {"as stored", QRect(40, 30, 700, 500), QRect(40, 30, 700, 500)},
        {"2000 wide", QRect(40, 30, 2000, 500), QRect(40, 30, 1280, 500)},
        {"2000 high", QRect(40, 30, 700, 2000), QRect(40, 30, 700, 970)},
        {"beyond the main window, still reachable", QRect(1200, 900, 700, 500), QRect(1200, 900, 700, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store("BS419S02", c.stored.top(), c.stored.left(), c.stored.width(), c.stored.height(), true, false);
        home.host.pShowBalloons = false;
        home.host.usepredict = true;
        resizform(window, "BS419S02", "I", home.host, dialogs);
        EXPECT_EQ(window.where, c.opened);
        EXPECT_TRUE(home.host.pShowBalloons);
        EXPECT_FALSE(home.host.usepredict);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A window whose title bar would lie wholly outside every screen (a screen that was unplugged)
// comes back onto the nearest one, as near its old place as the title bar fits.
TEST(ReachablePosition, ATitleBarOutsideEveryScreenComesBackOntoTheNearest) {
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* name;
        QRect placement;
        QPoint placed;
    } cases[] = {
        {"on the first screen", QRect(100, 100, 600, 400), QPoint(100, 100)},
        {"half off the left edge", QRect(-300, 100, 600, 400), QPoint(-300, 100)},
        {"its bar just touching the second screen", QRect(3199, 500, 600, 400), QPoint(3199, 500)},
        {"right of every screen", QRect(4000, 200, 600, 400), QPoint(2600, 200)},
        {"above every screen", QRect(300, -500, 600, 400), QPoint(300, 0)},
        {"below the second screen", QRect(2500, 1500, 600, 400), QPoint(2500, 994)},
        {"far up and left", QRect(-5000, -5000, 600, 400), QPoint(0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(reachablePosition(c.placement, 30, screens), c.placed) << c.name;
}

TEST_F(Geometry, AWindowStoredOffEveryScreenOpensOnTheNearestOne) {
    store("BS419S03", -3000, 5000, 600, 400);
    resizform(window, "BS419S03", "I", home.host, dialogs);
    EXPECT_EQ(window.where, QRect(680, 0, 600, 400));
}

// Closing stores the geometry under the user and screen, a top or left dragged past the edge as
// 0, with the balloon and prediction choices; a second close updates the one row.
TEST_F(Geometry, ClosingStoresTheGeometryWithNegativeTopOrLeftAsZero) {
    home.host.pShowBalloons = false;
    home.host.usepredict = true;
    window.where = QRect(-40, -15, 640, 420);
    resizform(window, "BS419S02", "C", home.host, dialogs);
    FormPosition r = *stored("BS419S02");
    EXPECT_EQ(QRect(r.l, r.t, r.w, r.h), QRect(0, 0, 640, 420));
    EXPECT_FALSE(r.balloons);
    EXPECT_TRUE(r.usepredict);
    EXPECT_TRUE(r.userfont.isEmpty());

    window.where = QRect(25, 35, 700, 500);
    home.host.pShowBalloons = true;
    resizform(window, "BS419S02", "C", home.host, dialogs);
    r = *stored("BS419S02");
    EXPECT_EQ(QRect(r.l, r.t, r.w, r.h), QRect(25, 35, 700, 500));
    EXPECT_TRUE(r.balloons);
    EXPECT_EQ(Database::open(home.path())->rawCount("formposn"), 1);
}

TEST_F(Geometry, ShutdownStoresTheMainWindowOnlyWhenTheHostAsks) {
    EXPECT_FALSE(MYshutdown(QRect(1, 2, 300, 400), home.host));
    EXPECT_FALSE(stored("MENUSIZE"));
    home.host.pudoshutcode = 0;
    EXPECT_FALSE(MYshutdown(QRect(1, 2, 300, 400), home.host));
    home.host.pudoshutcode = 1;
    EXPECT_TRUE(MYshutdown(QRect(1, 2, 300, 400), home.host));
    const FormPosition r = *stored("MENUSIZE");
    EXPECT_EQ(QRect(r.l, r.t, r.w, r.h), QRect(1, 2, 300, 400));
}

// A screen designed for 765 by 484 grows by the screen area's ratios when the area is wider,
// and each control gets the host's font preference; then it is placed.
TEST(Centring, TheFourProceduresScaleToTheScreenAreaThenPlace) {
    Host host;
    host.pufontsize = 12;
    const auto run = [&](int scrwidth, int scrheight,
                         const std::function<void(FakeWindow&, FakeWindow&)>& procedure) {
        host.scrwidth = scrwidth;
        host.scrheight = scrheight;
        FakeWindow parent;
        parent.where = QRect(100, 50, 800, 600);
        FakeWindow child;
        child.where = QRect(0, 0, 300, 200);
        child.placed = {control("lblName", "Name")};
        procedure(parent, child);
        return std::pair(child.where, child.placed[0]->font->size);
    };
    const auto centre = [&](FakeWindow&, FakeWindow& c) { setCentre(c, host); };
    EXPECT_EQ(run(1530, 968, centre), std::pair(QRect(465, 284, 600, 400), 12));
    EXPECT_EQ(run(765, 484, centre), std::pair(QRect(232, 142, 300, 200), 9));

    const auto onParent = [&](FakeWindow& p, FakeWindow& c) { setCentreofParent(p, c, host); };
    EXPECT_EQ(run(765, 484, onParent), std::pair(QRect(350, 250, 300, 200), 9));
    // Scaled, the child no longer fits, but it was smaller than the parent: still on the parent.
    EXPECT_EQ(run(1530, 968, onParent), std::pair(QRect(200, 150, 600, 400), 12));

    const auto corner = [&](FakeWindow& p, FakeWindow& c) { setTOPandLEFT(p, c, host); };
    EXPECT_EQ(run(765, 484, corner), std::pair(QRect(595, 445, 300, 200), 9));

    const auto screenCorner = [&](FakeWindow&, FakeWindow& c) { setAbsTopandleft(c, host); };
    EXPECT_EQ(run(765, 484, screenCorner), std::pair(QRect(0, 0, 300, 200), 9));
    EXPECT_EQ(run(1530, 968, screenCorner), std::pair(QRect(925, 563, 600, 400), 12));
}
