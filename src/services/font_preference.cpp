#include "services/font_preference.h"

#include "core/host.h"
#include "data/form_positions.h"
#include "services/screen_window.h"

namespace {

// The font-picking controls of the suite's preferences screen.
const QString FontPickers = QStringLiteral("_CBOFONTNAME1 Fsizesx cmdFontBold");

// Step 2 of resizeme: a control with a font of its own.
void applyFont(ScreenControl& control, const FontInForce& font, bool keepHeadings) {
    const std::optional<FontSpec> own = control.font();
    if (!own) return;
    const bool heading =
        keepHeadings && control.name().startsWith(QLatin1String("LBLFORMHEAD"), Qt::CaseInsensitive);
    if (font.size != 0 && !heading) control.setFontSize(font.size, font.bold);
    if (font.name.isEmpty()) return;
    if (own->name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) != 0 && !own->fixedPitch)
        control.setFontName(font.name);
    if (keepHeadings && control.kind() == ScreenControl::Kind::ComboBox) control.refreshList();
}

// The buttons of a group; after each the group is widened by a pixel and narrowed again, so
// that it lays its buttons out anew.
void applyToGroup(ScreenControl& group, const FontInForce& font) {
    for (const auto& button : group.parts()) {
        resizeme2(*button, font);
        group.setWidth(group.width() + 1);
        group.setWidth(group.width() - 1);
    }
}

}  // namespace

FontInForce hostFont(const Host& host) { return {host.pufontsize, host.puuserfont, host.pufontbold}; }

// The record replaces the host's font as a whole, and only when its name is not blank. With the
// host at Arial 12 and a record of size 9 without a name, Arial 12 stays.
void rescale(ScreenWindow& screen, const Host& host, const std::optional<FormPosition>& record) {
    if (!host.puchgfont) return;
    FontInForce font = hostFont(host);
    if (record && !record->userfont.trimmed().isEmpty())
        font = {record->userfontsz, record->userfont.trimmed(), record->userfontbo};
    if (font.size == 0 && font.name.isEmpty()) return;
    for (const auto& control : screen.controls()) resizeme(*control, font);
}

void resizeme(ScreenControl& control, const FontInForce& font) {
    if (!control.name().isEmpty() && FontPickers.contains(control.name())) return;
    switch (control.kind()) {
        case ScreenControl::Kind::Plain:
        case ScreenControl::Kind::ComboBox:
            applyFont(control, font, true);
            return;
        case ScreenControl::Kind::PageFrame:
            for (const auto& page : control.parts()) {
                resizeme2(*page, font);
                for (const auto& onPage : page->parts()) resizeme2(*onPage, font);
            }
            return;
        case ScreenControl::Kind::OptionGroup:
        case ScreenControl::Kind::CommandGroup:
            applyToGroup(control, font);
            return;
        case ScreenControl::Kind::Page:
        case ScreenControl::Kind::Container:
            return;
    }
}

void resizeme2(ScreenControl& control, const FontInForce& font) { applyFont(control, font, false); }
