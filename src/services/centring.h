#pragma once

class ScreenWindow;
struct Host;

// The centring and scaling procedures of the suite. Each first scales a screen designed for
// 765 by 484 pixels to the screen area (scrwidth by scrheight): when the screen area is wider,
// the window grows by the two ratios and each control gets the host's font preference (controls
// are neither moved nor resized), then places it.

// On the middle of the screen area.
void setCentre(ScreenWindow& screen, const Host& host);
// On the middle of the parent when the child (before scaling) is smaller than it both ways,
// else on the middle of the screen area.
void setCentreofParent(const ScreenWindow& parent, ScreenWindow& child, const Host& host);
// In the parent's bottom-right corner, 5 pixels in.
void setTOPandLEFT(const ScreenWindow& parent, ScreenWindow& child, const Host& host);
// In the bottom-right corner of the screen area, 5 pixels in, when the screen was scaled.
void setAbsTopandleft(ScreenWindow& screen, const Host& host);
