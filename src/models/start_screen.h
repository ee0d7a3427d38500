#pragma once

#include <QString>

#include "core/screen_model.h"

struct Host;

// The start screen BS419S00: asks where the QIF file came from.
class StartScreen : public ScreenModel {
    Q_OBJECT
public:
    enum class Outcome { Open, OpenMainScreen, Cancelled };

    explicit StartScreen(Host& host);

    QString caption() const override;
    Outcome outcome() const { return outcome_; }

    // The person picks option 1 (Quicken) or 2 (MS Money).
    void chooseSource(int option);
    // cmdGo: records the choice in puQIFfiletype; the main screen opens and this one closes.
    void go();
    // cmdcancel: nothing is recorded; the program ends.
    void cancel();

private:
    Host& host_;
    Outcome outcome_ = Outcome::Open;
};
