#include <gtest/gtest.h>

#include "services/form_registry.h"
#include "services/screen_services.h"
#include "support/fake_screen.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

QStringList namesOf(FormRegistry& registry) {
    QStringList names;
    for (const FormRegistry::Row& r : registry.rows()) names << r.name;
    return names;
}

// The main form, then each screen registered in turn.
struct Registry : ::testing::Test {
    RecordingDialogs dialogs;
    FormRegistry pfrms{QString()};
    QStringList closed;
    std::vector<std::unique_ptr<FakeRegisteredScreen>> screens;

    FakeRegisteredScreen* add(const QString& name) {
        screens.push_back(std::make_unique<FakeRegisteredScreen>(&closed, name));
        pfrms.addtoformlist(screens.back().get(), name);
        return screens.back().get();
    }
};

}  // namespace

TEST_F(Registry, AScreenThatGetsTheFocusBackClosesTheScreensOpenedOverIt) {
    add("BS419S01");
    add("BS419S02");
    add("BS000S01");
    ASSERT_EQ(namesOf(pfrms), (QStringList{"MAINFORM", "BS419S01", "BS419S02", "BS000S01"}));

    EXPECT_TRUE(pfrms.undoformlist("BS419S01", dialogs));

    EXPECT_EQ(closed, (QStringList{"BS000S01", "BS419S02"}));
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFORM", "BS419S01"}));
    EXPECT_TRUE(dialogs.questions.empty());
}

// A change pending on a screen over it asks first; No closes nothing and keeps the registry.
TEST_F(Registry, AChangePendingAnsweredNoClosesNothing) {
    add("BS419S01");
    add("BS419S02");
    FakeRegisteredScreen* help = add("BS000S01");
    pfrms.chgpending("BS419S02", true);

    EXPECT_FALSE(pfrms.undoformlist("BS419S01", dialogs));

    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message.title, "Confirmation required");
    EXPECT_EQ(dialogs.questions[0].message.text, "Discard changes?");
    EXPECT_EQ(dialogs.questions[0].message.icon, Icon::Question);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFORM", "BS419S01", "BS419S02", "BS000S01"}));
    EXPECT_EQ(pfrms.objfname, help);
    EXPECT_EQ(pfrms.objpfrmsx, 4);

    // Yes discards: both close.
    dialogs.answers.push_back(true);
    EXPECT_TRUE(pfrms.undoformlist("BS419S01", dialogs));
    EXPECT_EQ(closed, (QStringList{"BS000S01", "BS419S02"}));
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFORM", "BS419S01"}));
}

// Screens are closed by their object: of two rows of one name (the bypass confirmation takes the
// ZAP confirmation's), each closes its own screen.
TEST_F(Registry, ScreensAreClosedByTheirObjectNotTheirName) {
    add("BS419S01");
    add("BS419S06");
    screens.push_back(std::make_unique<FakeRegisteredScreen>(&closed, "BS419S06 (bypass)"));
    pfrms.addtoformlist(screens.back().get(), "BS419S06");

    pfrms.undoformlist("BS419S01", dialogs);

    EXPECT_EQ(closed, (QStringList{"BS419S06 (bypass)", "BS419S06"}));
}

// A screen that closed by itself leaves no row; the rows after it still close.
TEST_F(Registry, AScreenThatClosedByItselfLeavesNoRow) {
    add("BS419S01");
    add("BS419S02");
    add("BS419S03");
    screens[1].reset();  // BS419S02 closed by itself
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFORM", "BS419S01", "BS419S03"}));
    pfrms.undoformlist("BS419S01", dialogs);
    EXPECT_EQ(closed, (QStringList{"BS419S03"}));
}

TEST_F(Registry, TheMainFormStartsTheRegistryAfreshAndIsNeverClosed) {
    EXPECT_EQ(FormRegistry::mainFormName("KV"), "MAINFRM4");
    EXPECT_EQ(FormRegistry::mainFormName("PE"), "MAINFORM");
    add("BS419S01");
    add("MAINFRM4");
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFRM4"}));
    add("BS419S01");
    add("BS419S02");
    // A screen not in the registry: every screen passed closes, the main form stays.
    pfrms.undoformlist("BS100S04", dialogs);
    EXPECT_EQ(closed, (QStringList{"BS419S02", "BS419S01"}));
    EXPECT_EQ(namesOf(pfrms), (QStringList{"MAINFRM4"}));

    FormRegistry fresh{QStringLiteral("KV")};
    EXPECT_EQ(namesOf(fresh), (QStringList{"MAINFRM4"}));
}

TEST_F(Registry, AChangePendingIsSetOnTheLastRowOfTheName) {
    add("BS419S01");
    add("BS419S02");
    add("BS419S02");
    pfrms.chgpending("BS419S02", true);
    pfrms.chgpending("BS419S09", true);  // no such row: nothing happens
    std::vector<bool> pending;
    for (const FormRegistry::Row& r : pfrms.rows()) pending.push_back(r.chgpending);
    EXPECT_EQ(pending, (std::vector<bool>{false, false, false, true}));
}

// The protocol's part on the focus: the first time the screen registers; later it trims the
// registry and takes its shade away; then its own focus work and offdoing as its table says.
TEST(ScreenFocus, TheFirstFocusRegistersAndLaterOnesTrimTheRegistry) {
    TempHome home;
    RecordingDialogs dialogs;
    ScreenServices services(home.host, dialogs);
    home.host.windowshade = true;
    FakeScreenModel main("BS419S01");
    services.loaded(main);
    FakeRegisteredScreen mainWindow;
    QStringList closed;
    FakeRegisteredScreen reviewWindow(&closed, "BS419S02");
    FakeScreenModel review("BS419S02");
    services.loaded(review);

    services.focused(main, mainWindow);
    EXPECT_TRUE(main.formlogged);
    services.focused(review, reviewWindow);
    main.offdoing = "BS419S02";
    main.state().setVisible("lbImage", true);
    EXPECT_EQ(main.focusWork, 1);

    services.focused(main, mainWindow);

    EXPECT_EQ(closed, (QStringList{"BS419S02"}));
    EXPECT_EQ(namesOf(services.pfrms()), (QStringList{"MAINFORM", "BS419S01"}));
    EXPECT_FALSE(main.state().isVisible("lbImage"));
    EXPECT_TRUE(main.offdoing.isEmpty());
    EXPECT_EQ(main.focusWork, 2);

    // The start screen keeps its offdoing.
    FakeScreenModel start("BS419S00");
    services.loaded(start);
    EXPECT_FALSE(start.state().has("lbImage"));
    start.offdoing = "X";
    services.focused(start, mainWindow);
    EXPECT_EQ(start.offdoing, "X");
}
