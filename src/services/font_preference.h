#pragma once

#include <QString>
#include <optional>

class ScreenControl;
class ScreenWindow;
struct FormPosition;
struct Host;

// The font preference in force: a size (0 keeps the design sizes), a font name (empty keeps the
// design fonts) and bold.
struct FontInForce {
    int size = 0;
    QString name;
    bool bold = false;
};

// The host's pufontsize, puuserfont and pufontbold.
FontInForce hostFont(const Host& host);

// rescale: with puchgfont on, applies the font preference to each control placed on the screen:
// the user's own font of the screen's formposn record when it names one, else the host's.
void rescale(ScreenWindow& screen, const Host& host, const std::optional<FormPosition>& record);

// resizeme: the font preference on one control placed on the screen, into its pages and groups.
// Controls named "LBLFORMHEAD..." keep their design size and weight; a control in "Courier New"
// (or another fixed-pitch font) keeps its font, so that columns stay in line.
void resizeme(ScreenControl& control, const FontInForce& font);
// resizeme2: the same for a control inside a page frame or group, without the heading rule and
// without refreshing a combo box's list.
void resizeme2(ScreenControl& control, const FontInForce& font);
