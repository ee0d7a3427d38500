#include <gtest/gtest.h>

#include "core/host.h"
#include "data/form_positions.h"
#include "services/font_preference.h"
#include "support/fake_screen.h"

namespace {

using Kind = ScreenControl::Kind;

// A screen with every kind of control the preference reaches and the ones it leaves alone.
struct FontScreen {
    FakeWindow window;
    FontScreen() {
        auto listing = control("XNSx");
        listing->font = FontSpec{"Courier New", 9, false};
        auto fixed = control("LINSx");
        fixed->font = FontSpec{"DejaVu Sans Mono", 9, false, true};
        auto page = group("Page1", Kind::Page, {control("lblOnPage", "On a page")});
        page->font = FontSpec{"Sans", 9, false};
        auto box = group("boxed", Kind::Container, {control("lblInBox", "Boxed")});
        window.placed = {control("lblformhead1", "Step 1"),
                         control("LBLFORMHEADx", "Heading"),
                         control("cmdGo", "Go"),
                         control("BKSx", std::nullopt, Kind::ComboBox),
                         listing,
                         fixed,
                         group("PF", Kind::PageFrame, {page}),
                         group("OG1", Kind::OptionGroup, {control("OG1_1", "One"), control("OG1_2", "Two")}),
                         group("CG", Kind::CommandGroup, {control("CG_1", "A")}),
                         box,
                         control("Fsizesx")};
    }
    // "name size bold family" of every control with a font, parts included.
    QStringList fonts() const {
        QStringList out;
        std::function<void(const FakeControls&)> walk = [&](const FakeControls& cs) {
            for (const auto& c : cs) {
                if (c->font)
                    out << QStringLiteral("%1 %2%3 %4")
                               .arg(c->name)
                               .arg(c->font->size)
                               .arg(c->font->bold ? "b" : "")
                               .arg(c->font->name);
                walk(c->parts);
            }
        };
        walk(window.placed);
        return out;
    }
};

const QStringList DesignFonts = {"lblformhead1 9 Sans", "LBLFORMHEADx 9 Sans", "cmdGo 9 Sans",
                                 "BKSx 9 Sans",         "XNSx 9 Courier New",  "LINSx 9 DejaVu Sans Mono",
                                 "Page1 9 Sans",        "lblOnPage 9 Sans",    "OG1_1 9 Sans",
                                 "OG1_2 9 Sans",        "CG_1 9 Sans",         "lblInBox 9 Sans",
                                 "Fsizesx 9 Sans"};

}  // namespace

TEST(FontPreference, TheRulesOfTheFontPreference) {
    FormPosition ownFont;
    ownFont.userfont = "  Serif ";
    ownFont.userfontsz = 11;
    ownFont.userfontbo = true;
    FormPosition noOwnFont;
    noOwnFont.userfont = " ";
    noOwnFont.userfontsz = 14;
    const struct {
        const char* name;
        bool puchgfont;
        int pufontsize;
        const char* puuserfont;
        std::optional<FormPosition> record;
        QStringList fonts;
    } cases[] = {
        {"no preference in force", false, 12, "Arial", std::nullopt, DesignFonts},
        {"size 12, no font: every control but the headings, the boxed and the font pickers",
         true,
         12,
         "",
         std::nullopt,
         {"lblformhead1 9 Sans", "LBLFORMHEADx 9 Sans", "cmdGo 12 Sans", "BKSx 12 Sans",
          "XNSx 12 Courier New", "LINSx 12 DejaVu Sans Mono", "Page1 12 Sans", "lblOnPage 12 Sans",
          "OG1_1 12 Sans", "OG1_2 12 Sans", "CG_1 12 Sans", "lblInBox 9 Sans", "Fsizesx 9 Sans"}},
        {"a font named: fixed-pitch controls keep theirs",
         true,
         0,
         "Arial",
         std::nullopt,
         {"lblformhead1 9 Arial", "LBLFORMHEADx 9 Arial", "cmdGo 9 Arial", "BKSx 9 Arial",
          "XNSx 9 Courier New", "LINSx 9 DejaVu Sans Mono", "Page1 9 Arial", "lblOnPage 9 Arial",
          "OG1_1 9 Arial", "OG1_2 9 Arial", "CG_1 9 Arial", "lblInBox 9 Sans", "Fsizesx 9 Sans"}},
        {"the screen's own font in formposn wins",
         true,
         12,
         "Arial",
         ownFont,
         {"lblformhead1 9 Serif", "LBLFORMHEADx 9 Serif", "cmdGo 11b Serif", "BKSx 11b Serif",
          "XNSx 11b Courier New", "LINSx 11b DejaVu Sans Mono", "Page1 11b Serif", "lblOnPage 11b Serif",
          "OG1_1 11b Serif", "OG1_2 11b Serif", "CG_1 11b Serif", "lblInBox 9 Sans", "Fsizesx 9 Sans"}},
        {"a formposn record without a font of its own", true, 0, "", noOwnFont, DesignFonts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        host.puchgfont = c.puchgfont;
        host.pufontsize = c.pufontsize;
        host.puuserfont = QString::fromLatin1(c.puuserfont);
        FontScreen screen;
        rescale(screen.window, host, c.record);
        EXPECT_EQ(screen.fonts(), c.fonts);
    }
}

// A combo box redraws its list after a new font; a group lays its buttons out anew after each.
TEST(FontPreference, CombosRedrawAndGroupsLayOutAgain) {
    Host host;
    host.puchgfont = true;
    host.puuserfont = "Arial";
    FontScreen screen;
    rescale(screen.window, host, std::nullopt);
    const auto& placed = screen.window.placed;
    EXPECT_EQ(placed[3]->listRefreshes, 1);  // BKSx
    EXPECT_EQ(placed[7]->widthChanges, 4);   // OG1: two buttons
    EXPECT_EQ(placed[7]->width, 100);
    EXPECT_EQ(placed[8]->widthChanges, 2);  // CG: one button
}
