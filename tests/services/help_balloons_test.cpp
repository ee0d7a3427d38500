#include "services/help_balloons.h"

#include <gtest/gtest.h>

#include <QSet>
#include <vector>

#include "data/balloon_settings.h"
#include "data/message_store.h"
#include "services/balloon_placement.h"
#include "services/balloon_table.h"
#include "support/temp_home.h"

namespace {

// Width and height differ, so a placement that mixed up the two would miss the corners expected
// below.
const QSize Balloon(200, 100);

// The balloon as the screen would draw it: what is showing, and how often one was drawn.
struct RecordingView : BalloonView {
    // Copies of the arguments of one showBalloon call, so a test can still read them after the
    // balloon has gone.
    struct Shown {
        QString text;
        BalloonPlacement placement;
    };
    std::vector<Shown> shown;  // every balloon drawn, in order
    // Grows with each removal asked for, whether or not a balloon was showing.
    int removed = 0;

    QSize balloonSize() const override { return Balloon; }
    void showBalloon(const QString& text, const BalloonPlacement& placement) override {
        shown.push_back({text, placement});
    }
    void removeBalloon() override { ++removed; }
    int showing() const { return static_cast<int>(shown.size()) - removed; }
};

// Members are built in the order declared, so home and view exist before balloons takes them, and
// they outlive it.
struct BalloonFixture : ::testing::Test {
    TempHome home;
    RecordingView view;
    HelpBalloons balloons{home.host, view};
    const QRect control{100, 200, 80, 30};

    // Runs after balloons is built, so the texts have to be looked up when a control is entered.
    // The store object ends here; what was added is found again through the program folder.
    void SetUp() override {
        MessageStore store(home.host.programFolder);
        // The spaces at both ends are there for the check that the text is trimmed. The second
        // text is the one for the other language.
        store.add(StoredMessage{"BL419S0102", 1, "  Choose the file.  ", "Choisissez le fichier.", {}});
        // Left without a text in the other language, for the fallback to English.
        store.add(StoredMessage{"BL419S0106", 1, "The errors.", "", {}});
    }
    static const ControlBalloon& entry(const QString& screen, const QString& control) {
        for (const ControlBalloon& s : balloonsOf(screen))
            if (s.control == control) return s;
        // An ASSERT macro returns nothing and would not compile in a function with a result, so
        // the failure is only recorded and an empty row goes back.
        ADD_FAILURE() << "no balloon for " << control.toStdString();
        // Static, because the caller gets a reference that has to outlive this call.
        static const ControlBalloon none;
        return none;
    }
};

// Corners are written as sums of a control edge and the balloon size: BR gives (100 - 200, 200 -
// 100) = (-100, 100), above and to the left. The negative x is expected as it is, so placing does
// not push the balloon back onto the screen. The text moves for exactly the three codes whose
// picture is turned upside down.
TEST(BalloonPlacement, EachCodePlacesBesideItsControlWithItsTurn) {
    const QRect control(100, 200, 80, 30);  // left 100, right 180, top 200, bottom 230
    const struct {
        QString code;
        QPoint topLeft;
        PictureTurn turn;
        bool textMoved;
    } cases[] = {
        {"BR", {100 - 200, 200 - 100}, PictureTurn::HalfTurn, true},
        {"BL", {180, 200 - 100}, PictureTurn::FlipTopBottom, true},
        {"BLL", {100, 200 - 100}, PictureTurn::FlipTopBottom, true},
        {"TR", {100 - 200, 230}, PictureTurn::FlipLeftRight, false},
        {"TRT", {100 - 200, 200}, PictureTurn::FlipLeftRight, false},
        {"TLL", {100, 230}, PictureTurn::AsDrawn, false},
        {"TL", {180, 230}, PictureTurn::AsDrawn, false},
        // Codes compare exactly: any other is TL.
        {"bl", {180, 230}, PictureTurn::AsDrawn, false},
        {"BL ", {180, 230}, PictureTurn::AsDrawn, false},
        {"", {180, 230}, PictureTurn::AsDrawn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const BalloonPlacement p = placeBalloon(c.code, control, Balloon);
        EXPECT_EQ(p.topLeft, c.topLeft);
        EXPECT_EQ(p.turn, c.turn);
        EXPECT_EQ(p.textMoved, c.textMoved);
    }
}

// Bottom tails (BL) touch the control's top-right corner; top tails (TL) its bottom-right.
TEST(BalloonPlacement, TheTailTouchesTheCornerOfTheControl) {
    const QRect control(100, 200, 80, 30);
    const BalloonPlacement bl = placeBalloon("BL", control, Balloon);
    EXPECT_EQ(flipsOf(bl.turn), Qt::Vertical);
    // The balloon's bottom-left corner: (180, 100) + (0, 100) = (180, 200). The edge is worked out
    // as x plus width, since QRect::right() is one less, 179.
    EXPECT_EQ(bl.topLeft + QPoint(0, Balloon.height()), QPoint(control.x() + control.width(), control.y()));
    const BalloonPlacement tl = placeBalloon("TL", control, Balloon);
    EXPECT_EQ(flipsOf(tl.turn), Qt::Orientations());
    EXPECT_EQ(tl.topLeft, QPoint(control.x() + control.width(), control.y() + control.height()));
    EXPECT_EQ(flipsOf(PictureTurn::HalfTurn), Qt::Horizontal | Qt::Vertical);
    EXPECT_EQ(flipsOf(PictureTurn::FlipLeftRight), Qt::Horizontal);
}

TEST_F(BalloonFixture, TheFirstEnterShowsTheTrimmedTextBesideTheControl) {
    // The flags are, in order, whether the control is enabled and whether the balloon box is
    // ticked.
    balloons.entered(entry("BS419S01", "cmdGetFile"), control, true, true);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].text, "Choose the file.");
    EXPECT_EQ(view.shown[0].placement.topLeft, QPoint(180, 230));  // TL
    EXPECT_EQ(balloons.objBalloon(), "KVimg");
    balloons.burstBalloon();
    EXPECT_EQ(view.showing(), 0);
    EXPECT_EQ(balloons.objBalloon(), "");
}

// A missed leave must not leave a balloon behind: the second enter replaces the first.
TEST_F(BalloonFixture, TwoEntersLeaveOneBalloon) {
    balloons.entered(entry("BS419S01", "cmdGetFile"), control, true, true);
    balloons.entered(entry("BS419S01", "cmdShowErrs"), control, true, true);
    EXPECT_EQ(view.showing(), 1);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[1].text, "The errors.");
    // Above the control, 200 - 100 = 100, where TL would give 230.
    EXPECT_EQ(view.shown[1].placement.topLeft, QPoint(180, 100));  // BL
}

// Either flag alone is enough to hold the balloon back. Checking that nothing was ever drawn also
// rules out one that is shown and removed at once.
TEST_F(BalloonFixture, NoBalloonOnADisabledControlOrWithTheBoxClear) {
    const struct {
        const char* why;
        bool enabled;
        bool box;
    } cases[] = {{"disabled button", false, true}, {"box clear", true, false}, {"both", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        balloons.entered(entry("BS419S02", "cmdUndoSTAT"), control, c.enabled, c.box);
        EXPECT_TRUE(view.shown.empty());
        EXPECT_EQ(balloons.objBalloon(), "");
    }
}

// Switching balloons off with one showing takes it away at once.
TEST_F(BalloonFixture, ABalloonShowingGoesWhenBalloonsAreSwitchedOff) {
    balloons.entered(entry("BS419S01", "cmdGetFile"), control, true, true);
    // An enter that shows nothing must still remove the balloon from the enter before.
    balloons.entered(entry("BS419S01", "cmdGetFile"), control, true, false);
    EXPECT_EQ(view.showing(), 0);
    EXPECT_EQ(balloons.objBalloon(), "");
}

// The help message screen has no box: pShowBalloons decides.
TEST_F(BalloonFixture, TheHelpMessageScreenFollowsTheHostValue) {
    const ControlBalloon& link = entry("BS000S01", "UGlink");
    EXPECT_EQ(link.placement, "BLL");
    home.host.pShowBalloons = false;
    // The box flag is set against the host value in both calls, so the result shows which of the
    // two counts.
    balloons.entered(link, control, true, true);
    EXPECT_TRUE(view.shown.empty());
    home.host.pShowBalloons = true;
    balloons.entered(link, control, true, false);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].text, "Help message not found");
    EXPECT_EQ(view.shown[0].placement.topLeft, QPoint(100, 100));  // above the link, left-aligned
}

// In the other language a text not translated yet reads in English.
TEST_F(BalloonFixture, TheOtherLanguageFallsBackToEnglish) {
    // Set after balloons was built, so the language has to be read from the host at the time of
    // the enter.
    home.host.PA_altlang = true;
    balloons.entered(entry("BS419S01", "cmdGetFile"), control, true, true);
    balloons.entered(entry("BS419S01", "cmdShowErrs"), control, true, true);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[0].text, "Choisissez le fichier.");
    EXPECT_EQ(view.shown[1].text, "The errors.");
}

TEST(BalloonTable, TheControlsTheirCodesAndWhatBurstsThem) {
    QStringList s01;
    for (const ControlBalloon& s : balloonsOf("BS419S01"))
        s01 << s.control + " " + s.callcode + " " + s.placement;
    EXPECT_EQ(
        s01, (QStringList{"cmdGetFile BL419S0102 TL", "cmdViewQIF BL419S0103 TL", "cmdShowCats BL419S0104 TL",
                          "cmdShowCLS BL419S0105 TL", "cmdShowErrs BL419S0106 BL", "cmdMsgLog BL419S0107 BL",
                          "cmdZAP BL419S0108 BL", "cmdBypass BL419S0108 BL", "chkBalloons BLBALLOONS BL",
                          "UGlink BLOPTIONS BL"}));
    for (const char* screen : {"BS419S02", "BS419S03", "BS419S04"}) {
        SCOPED_TRACE(screen);
        QSet<QString> controls;
        for (const ControlBalloon& s : balloonsOf(screen)) controls << s.control;
        EXPECT_TRUE(controls.contains("chkBalloons") && controls.contains("UGlink"));
    }
    EXPECT_TRUE(balloonsOf("BS419S06").empty());
    for (const ControlBalloon& s : balloonsOf("BS419S02")) {
        if (s.control == QLatin1String("cmdUndoSTAT") || s.control == QLatin1String("chkBalloons"))
            EXPECT_EQ(s.burst, BurstOnRightClick) << s.control.toStdString();
        else
            EXPECT_EQ(s.burst, BurstOnMouseDown) << s.control.toStdString();
    }
    EXPECT_EQ(balloonsOf("BS000S01").at(0).burst, BurstOnClick);
}

}  // namespace

// The per-screen balloon choice of the suite's other screens: the box is ticked only by a
// record that says so; the screen starts with no balloon and showBalloons false.
TEST(BalloonStatus, TheBoxFollowsTheScreensRecord) {
    TempHome home;
    BalloonSettings(home.path()).add("BS100S01", true);
    BalloonSettings(home.path()).add("BS100S02", false);
    const struct {
        const char* screen;
        bool ticked;
    } cases[] = {{"BS100S01", true}, {"BS100S02", false}, {"BS100S03", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const BalloonStatus status = getBalloonStatus(home.path(), QString::fromLatin1(c.screen));
        EXPECT_EQ(status.boxTicked, c.ticked);
        EXPECT_FALSE(status.showBalloons);
        EXPECT_TRUE(status.objBalloon.isEmpty());
    }
}
