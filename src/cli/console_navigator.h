#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "core/navigator.h"
#include "core/screen_model.h"

// The Navigator of the command line: it plays the person on each screen through the script set
// for the screen's code. A modal screen still open when its script is done (or that has no
// script) is closed, as a person closing it would.
class ConsoleNavigator : public Navigator {
public:
    template <class Model>
    void setScript(const QString& screen, std::function<void(Model&)> script) {
        scripts_.insert(screen,
                        [script = std::move(script)](ScreenModel& m) { script(static_cast<Model&>(m)); });
    }

    void open(ScreenModel& screen) override;

private:
    QHash<QString, std::function<void(ScreenModel&)>> scripts_;
};
