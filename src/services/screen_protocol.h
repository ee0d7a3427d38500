#pragma once

#include <QString>

// How one screen takes part in the screen services' protocol: which of the shared controls it
// carries and what its return to the focus does beyond the registry.
struct ScreenProtocol {
    bool balloonBox = false;       // chkBalloons, "Show Help Balloons"
    bool shade = false;            // the window shade lbImage
    bool shadeBeforeTrim = false;  // the shade goes before the registry is trimmed, else after
    bool clearsOffdoing = false;   // offdoing is cleared after the screen's own focus work
};

// The protocol of a screen by its code (the model's name, "BS419S07" for the bypass
// confirmation); a screen the table does not name carries none of the shared controls.
const ScreenProtocol& screenProtocol(const QString& screen);
