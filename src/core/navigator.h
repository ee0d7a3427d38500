#pragma once

class ScreenModel;

// The only way a screen model opens another screen. The Qt screens, the console and the tests
// each answer it in their own way; the model says whether the screen is modal.
class Navigator {
public:
    virtual ~Navigator() = default;
    // A modal screen returns once it has closed. A modeless one returns at once: the caller
    // keeps the model alive for as long as its screen may be open.
    virtual void open(ScreenModel& screen) = 0;
};
