#include <gtest/gtest.h>

#include "data/caption_store.h"
#include "data/flag_store.h"
#include "data/form_positions.h"
#include "services/screen_services.h"
#include "support/fake_screen.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

using Kind = ScreenControl::Kind;

CaptionRecord caption(const char* screen, const char* path, const char* name, const char* other,
                      bool canvary = false) {
    return {QString::fromLatin1(screen),
            QString::fromLatin1(path),
            QString::fromLatin1(name),
            {},
            QString::fromUtf8(other),
            canvary,
            1};
}

// A screen of the kinds of controls the captions reach, and the ones they do not.
struct CaptionsFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    // Built from the two members above, so it has to be declared after them.
    ScreenServices services{home.host, dialogs};

    FakeWindow screenWith(const QString& title) const {
        FakeWindow w;
        w.title = title;
        auto pages = group("PF", Kind::PageFrame,
                           {group("Page1", Kind::Page,
                                  {control("lblOnPage", "On the page"),
                                   group("OGp", Kind::OptionGroup, {control("OGp_1", "First")})})});
        // The page's caption is set separately, as group() is given just a name, a kind and its
        // parts.
        pages->parts[0]->caption = "Page one";
        // The tests reach into this list by position: placed[1] is lblDataSource and placed[2] is
        // cmdGo.
        w.placed = {control("lblformhead1", "Step 1"),
                    control("lblDataSource", "Data Source"),
                    control("cmdGo", "Continue"),
                    control("fname"),  // a text box: no caption
                    control("BKSx", std::nullopt, Kind::ComboBox),
                    group("OG1", Kind::OptionGroup, {control("OG1_1", "Exported from Quicken")}),
                    group("CG", Kind::CommandGroup, {control("CG_1", "Command")}),
                    pages};
        return w;
    }

    void storeCaptions(const std::vector<CaptionRecord>& records) { CaptionStore(home.path()).add(records); }

    // An empty path means the window, the screen's own name means a control placed directly on it,
    // and nested controls have their containers joined by dots, as in PF.Page1.OGp. The rows for
    // lblDataSource and CG_1 have translations that must not be applied.
    void storeFrenchOfTheTestScreen() {
        storeCaptions({caption("BS419S99", "", "BS419S99", "Écran d'essai"),
                       caption("BS419S99", "BS419S99", "lblformhead1", "Étape 1"),
                       caption("BS419S99", "BS419S99", "lblDataSource", "Source des données", true),
                       caption("BS419S99", "BS419S99", "cmdGo", "Continuer"),
                       caption("BS419S99", "OG1", "OG1_1", "Exporté de Quicken"),
                       caption("BS419S99", "PF", "Page1", "Page un"),
                       caption("BS419S99", "PF.Page1", "lblOnPage", "Sur la page"),
                       caption("BS419S99", "PF.Page1.OGp", "OGp_1", "Premier"),
                       caption("BS419S99", "CG", "CG_1", "Commande"),
                       caption("BS419S99", "BS419S99", "CG", "Groupe")});
    }
};

const QStringList EnglishCaptions = {
    "(screen)=Test screen", "lblformhead1=Step 1",         "lblDataSource=Data Source",
    "cmdGo=Continue",       "OG1_1=Exported from Quicken", "CG_1=Command",
    "Page1=Page one",       "lblOnPage=On the page",       "OGp_1=First"};

}  // namespace

TEST(CaptionKey, ScreenPathAndControlArePaddedUpperCasedAndCut) {
    EXPECT_EQ(CaptionCursor::key("BS419S01", "", "cmdGo"), "BS419S01" + QString(40, ' ') + "CMDGO          ");
    const QString longPath = QString(10, 'a') + QString(40, 'p');
    EXPECT_EQ(CaptionCursor::key("bs419s01", longPath, "  a_control_with_a_long_name "),
              "BS419S01" + QString(40, 'P') + "A_CONTROL_WITH_");
    EXPECT_EQ(CaptionCursor::key("BS", "x", "y").size(), 63);
}

// The other language and back: every switched caption returns to its design text; a caption
// the program changes at run time is never switched, so what the program put there stays.
// Command groups and the lists of combo boxes keep their texts.
TEST_F(CaptionsFixture, SwitchingTwiceRestoresEveryDesignCaption) {
    storeFrenchOfTheTestScreen();
    FakeWindow w = screenWith("Test screen");

    services.getcaptions(w, "BS419S99", "o");
    EXPECT_EQ(w.captions(),
              (QStringList{"(screen)=Écran d'essai", "lblformhead1=Étape 1", "lblDataSource=Data Source",
                           "cmdGo=Continuer", "OG1_1=Exporté de Quicken", "CG_1=Command", "Page1=Page un",
                           "lblOnPage=Sur la page", "OGp_1=Premier"}));

    w.placed[1]->caption = "Data Source: Core data folder";  // the program's own text
    services.getcaptions(w, "BS419S99", "e");
    QStringList english = EnglishCaptions;
    english[2] = "lblDataSource=Data Source: Core data folder";
    EXPECT_EQ(w.captions(), english);

    services.getcaptions(w, "BS419S99", "o");
    services.getcaptions(w, "BS419S99", "e");
    EXPECT_EQ(w.captions(), english);
    const CaptionCursor::Row* cmdGo =
        services.wfCaptions().find(CaptionCursor::key("BS419S99", "BS419S99", "cmdGo"));
    ASSERT_TRUE(cmdGo);
    EXPECT_EQ(cmdGo->oecaption, "Continue");
    EXPECT_TRUE(cmdGo->gotcaption);
}

// No record, or an empty translation: the caption stays; a control never switched keeps its
// caption when the screen goes back to English.
TEST_F(CaptionsFixture, AControlWithoutATranslationKeepsItsCaption) {
    // cmdGo has a record with an empty translation, while the other controls have no record. Both
    // cases must leave the caption alone.
    storeCaptions({caption("BS419S99", "BS419S99", "cmdGo", "")});
    FakeWindow w = screenWith("Test screen");
    // Going to English first, with nothing recorded yet, must not blank the captions.
    services.getcaptions(w, "BS419S99", "e");
    EXPECT_EQ(w.captions(), EnglishCaptions);
    services.getcaptions(w, "BS419S99", "o");
    EXPECT_EQ(w.captions(), EnglishCaptions);
}

// Two screens of one name share the design captions recorded by the first one switched.
TEST_F(CaptionsFixture, TwoScreensOfOneNameShareTheRecordedCaptions) {
    storeCaptions({caption("BS419S06", "BS419S06", "cmdGoOn", "Supprimer toutes les données")});
    FakeWindow zap;
    zap.placed = {control("cmdGoOn", "Delete ALL data")};
    FakeWindow bypass;
    bypass.placed = {control("cmdGoOn", "Bypass warning messages")};
    // The first switch records "Delete ALL data" under the key of cmdGoOn. The second window finds
    // that key taken, so its own text is not recorded and it gets the first window's text on the
    // way back.
    services.getcaptions(zap, "BS419S06", "o");
    services.getcaptions(bypass, "BS419S06", "o");
    services.getcaptions(bypass, "BS419S06", "e");
    EXPECT_EQ(*bypass.placed[0]->caption, "Delete ALL data");
}

namespace {

// The tests compare these bytes and do not decode them, so they need not be real pictures.
const QByteArray English = "english picture";
const QByteArray French = "french picture";

struct LanguageFixture : CaptionsFixture {
    FakeScreenModel model{"BS419S01"};
    FakeWindow window = screenWith("Import Quicken Data - BS419S01   Prog.Version:-  61");

    // The flags and captions are stored before loaded() is called, so the model starts with
    // complete tables.
    LanguageFixture() {
        home.host.puShowflag = true;
        home.host.eflag = 1;
        home.host.oflag = 2;
        FlagStore flags(home.path());
        flags.add(1, English);
        flags.add(2, French);
        storeCaptions({caption("BS419S01", "", "BS419S01", "Importer des données Quicken - BS419S01"),
                       caption("BS419S01", "BS419S01", "cmdGo", "Continuer")});
        services.loaded(model);
    }
};

}  // namespace

TEST_F(LanguageFixture, TheScreenOpensInTheHostsLanguageWithItsFlag) {
    // A flag appears when puShowflag is on and neither flag number is zero. Without a flag the
    // captions stay English even if PA_altlang is set. Number 7 has no stored picture: the flag
    // still counts as shown, its picture is empty and the captions are switched.
    const struct {
        const char* name;
        bool puShowflag;
        int eflag;
        int oflag;
        bool PA_altlang;
        bool flagShown;
        QByteArray picture;
        const char* cmdGo;
    } cases[] = {
        {"English", true, 1, 2, false, true, English, "Continue"},
        {"the other language", true, 1, 2, true, true, French, "Continuer"},
        {"flags not shown, the other language in force", false, 1, 2, true, false, {}, "Continue"},
        {"no English flag", true, 0, 2, true, false, {}, "Continue"},
        {"no other flag", true, 1, 0, false, false, {}, "Continue"},
        {"a flag without a picture", true, 1, 7, true, true, {}, "Continuer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home.host.puShowflag = c.puShowflag;
        home.host.eflag = c.eflag;
        home.host.oflag = c.oflag;
        home.host.PA_altlang = c.PA_altlang;
        // Each case gets a new model and window, so captions switched by one case cannot satisfy
        // the next.
        FakeScreenModel screen("BS419S01");
        services.loaded(screen);
        FakeWindow w = screenWith("Import Quicken Data - BS419S01   Prog.Version:-  61");

        services.opened(screen, w);

        // The model takes over the host's language even where no flag is shown.
        EXPECT_EQ(screen.altlang, c.PA_altlang);
        EXPECT_EQ(screen.state().isVisible("FLAG"), c.flagShown);
        EXPECT_EQ(w.flag, c.picture);
        EXPECT_EQ(*w.placed[2]->caption, c.cmdGo);
        EXPECT_EQ(home.host.PA_altlang, c.PA_altlang);  // the screen's language only
    }
}

// Switched to the other language, the main screen's caption is followed by puVersText and the
// program's version; back in English it is its caption from before the first switch.
TEST_F(LanguageFixture, TheMainScreensCaptionGetsTheVersionTextInTheOtherLanguage) {
    home.host.puVersText = "Version";
    services.opened(model, window);
    services.flagClicked(model, window);
    EXPECT_TRUE(model.altlang);
    EXPECT_EQ(window.title, "Importer des données Quicken - BS419S01 Version 61");
    EXPECT_EQ(window.flag, French);
    services.flagClicked(model, window);
    EXPECT_FALSE(model.altlang);
    EXPECT_EQ(window.title, "Import Quicken Data - BS419S01   Prog.Version:-  61");
    EXPECT_EQ(window.flag, English);
    EXPECT_EQ(window.captions(), (QStringList{"(screen)=Import Quicken Data - BS419S01   Prog.Version:-  61",
                                              "lblformhead1=Step 1", "lblDataSource=Data Source",
                                              "cmdGo=Continue", "OG1_1=Exported from Quicken", "CG_1=Command",
                                              "Page1=Page one", "lblOnPage=On the page", "OGp_1=First"}));

    // Without a translation of the caption, the present one is followed by the version text.
    FakeScreenModel other("BS419S01");
    services.loaded(other);
    FakeWindow plain;
    plain.title = "Import - BS419S01   Prog.Version:-  61";
    services.wfCaptions() = CaptionCursor();
    home.host.puVersText = "Ausgabe";
    Database::open(home.path())->exec("DELETE FROM captions");
    services.flagClicked(other, plain);
    EXPECT_EQ(plain.title, "Import - BS419S01   Prog.Version:-  61 Ausgabe 61");
    // Only the main screen gets it.
    FakeScreenModel review("BS419S02");
    FakeWindow reviewWindow;
    reviewWindow.title = "Review";
    services.flagClicked(review, reviewWindow);
    EXPECT_EQ(reviewWindow.title, "Review");
}

// The protocol's opening and closing: the geometry and balloon box of the user's record, the
// shade hidden, the balloon box back into pShowBalloons and the geometry saved at the close.
TEST_F(LanguageFixture, OpeningAndClosingCarryTheGeometryAndTheBalloonBox) {
    FormPosition r;
    r.usercd = home.host.puusercd;
    r.formname = "BS419S01";
    // The record holds top before left, while QRect takes left first: t 10 and l 20 become
    // QRect(20, 10, ...).
    r.t = 10;
    r.l = 20;
    r.w = 640;
    r.h = 480;
    r.balloons = false;
    FormPositions(home.path()).save(r);
    model.state().declare("chkBalloons");
    // Made visible beforehand, so that the check after opening shows it was really hidden.
    model.state().setVisible("lbImage", true);

    services.opened(model, window);
    EXPECT_EQ(window.where, QRect(20, 10, 640, 480));
    EXPECT_EQ(model.state().value("chkBalloons"), 0);
    EXPECT_FALSE(model.state().isVisible("lbImage"));

    model.state().setValue("chkBalloons", 1);
    // A top of -5 is saved as 0, while the left edge and the size are saved unchanged.
    window.where = QRect(30, -5, 700, 500);
    services.closing(model, window);
    // Closing carries the ticked box both into the host and into the user's saved record.
    EXPECT_TRUE(home.host.pShowBalloons);
    const FormPosition saved = *FormPositions(home.path()).find(home.host.puusercd, "BS419S01");
    EXPECT_EQ(QRect(saved.l, saved.t, saved.w, saved.h), QRect(30, 0, 700, 500));
    EXPECT_TRUE(saved.balloons);
}

// One caption by its key, as the suite's other programs ask for it: the other language only
// where it has a text, the placeholder for a key without a record.
TEST_F(CaptionsFixture, GetcaptionReturnsOneCaptionByItsKey) {
    const QString placeholder(14, 'x');
    storeCaptions(
        {{"BS419S01", "BS419S01", "cmdGetFile", "Get a QIF file", "Choisir un fichier QIF", false, 1},
         {"BS419S01", "BS419S01", "QUIT", "Close", "", false, 1}});
    CaptionStore captions(home.path());
    const struct {
        const char* control;
        const char* code;
        QString expected;
    } cases[] = {
        {"cmdGetFile", "o", "Choisir un fichier QIF"},
        {"cmdGetFile", "e", "Get a QIF file"},
        {"cmdgetfile", "x", "Get a QIF file"},  // keys compare upper-cased; any code but "o" is English
        {"QUIT", "o", "Close"},                 // no translation: the English caption
        {"cmdNothing", "o", placeholder},
        {"cmdNothing", "e", placeholder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.code);
        const QString key = CaptionCursor::key("BS419S01", "BS419S01", QString::fromLatin1(c.control));
        EXPECT_EQ(getcaption(key, QString::fromLatin1(c.code), captions, placeholder), c.expected);
    }
}
