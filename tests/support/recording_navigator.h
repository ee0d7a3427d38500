#pragma once

#include <QHash>
#include <QStringList>
#include <functional>

#include "core/navigator.h"
#include "core/screen_model.h"

// Keeps every screen the models open, and plays the person on a screen through the script set
// for its code; a screen without a script opens and is left as it is.
class RecordingNavigator : public Navigator {
public:
    QStringList opened;  // the screen codes, in order

    template <class Model>
    void onScreen(const QString& code, std::function<void(Model&)> script) {
        scripts_.insert(code,
                        [script = std::move(script)](ScreenModel& m) { script(static_cast<Model&>(m)); });
    }

    void open(ScreenModel& screen) override {
        opened << screen.name();
        if (const auto script = scripts_.constFind(screen.name()); script != scripts_.constEnd())
            (*script)(screen);
    }

    int timesOpened(const QString& code) const { return static_cast<int>(opened.count(code)); }

private:
    QHash<QString, std::function<void(ScreenModel&)>> scripts_;
};
