#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

class HelpBalloons;
class ImportRun;
class Navigator;
class QWidget;
class ScreenHelp;
class ScreenModel;
class ScreenServices;
struct ControlBalloon;

// The help a screen window carries, attached once its controls exist: the help balloons of
// its controls, its "Show Help Balloons" box, and its User Guide link with the menus of both.
class ScreenHelpAttachment : public QObject {
public:
    using Runner = std::function<void(const std::function<void()>&)>;

    // `run` runs the person's choices inside the screen's error trap.
    ScreenHelpAttachment(QWidget& window, ScreenModel& model, ImportRun& session, ScreenServices& services,
                         Runner run);
    ~ScreenHelpAttachment() override;

    void setNavigator(Navigator* navigator);
    HelpBalloons& balloons() { return *balloons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class View;
    void attachBalloons();
    void attachBalloonBox();
    void attachGuideLink();
    void controlEvent(QWidget& control, const ControlBalloon& entry, const QEvent& event);

    QWidget& window_;
    ScreenModel& model_;
    ImportRun& session_;
    Runner run_;
    std::unique_ptr<View> view_;
    std::unique_ptr<HelpBalloons> balloons_;
    std::unique_ptr<ScreenHelp> help_;
    QHash<QObject*, const ControlBalloon*> balloonsByControl_;
};
