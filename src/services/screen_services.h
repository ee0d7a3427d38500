#pragma once

#include <QString>

#include "services/captions.h"
#include "services/form_registry.h"

class Dialogs;
class RegisteredScreen;
class ScreenModel;
class ScreenWindow;
struct Host;

// The language flag is shown when the host shows flags and names both pictures.
bool languageFlagShown(const Host& host);

// The screen services of one run: the protocol every screen follows when it loads, opens, gains
// the focus and closes (saved geometry, the balloon box, the window shade, the font preference,
// the language flag and captions, the open-form registry), with the run-wide registry pfrms and
// caption record wfCaptions that all screens share. Headless: a screen's window is seen through
// ScreenWindow, and the person is asked through Dialogs.
class ScreenServices {
public:
    ScreenServices(Host& host, Dialogs& dialogs);

    Host& host() { return host_; }
    FormRegistry& pfrms() { return pfrms_; }
    CaptionCursor& wfCaptions() { return wfCaptions_; }

    // Load: formlogged is false, and the screen declares the protocol's controls it carries
    // (FLAG, and lbImage where it has a shade) for its window to mirror.
    void loaded(ScreenModel& screen);
    // Open, at the end of the screen's own opening work: its geometry, the balloon box, the shade
    // hidden, the font preference, the language and its flag.
    void opened(ScreenModel& screen, ScreenWindow& window);
    // Gaining the focus: the first time the screen registers; afterwards every screen opened over
    // it closes and its shade goes. Then the screen's own focus work.
    void focused(ScreenModel& screen, RegisteredScreen& registered);
    // Closing: the balloon box into pShowBalloons, the geometry saved.
    void closing(ScreenModel& screen, ScreenWindow& window);

    // Click of FLAG: the screen, its captions and its flag switch language.
    void flagClicked(ScreenModel& screen, ScreenWindow& window);
    // getcaptions over the program folder's captions table.
    void getcaptions(ScreenWindow& window, const QString& screenName, const QString& code);
    // showflag: the flag's picture from the flags table, in memory; a number without a record
    // leaves the flag as it was.
    void showflag(ScreenWindow& window, int flagno);

private:
    void setUpLanguage(ScreenModel& screen, ScreenWindow& window);

    Host& host_;
    Dialogs& dialogs_;
    FormRegistry pfrms_;
    CaptionCursor wfCaptions_;
};
