#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The font of a control as the font preference sees it.
struct FontSpec {
    QString name;
    int size = 0;  // points
    bool bold = false;
    // A fixed-pitch font, kept like "Courier New" so that columns of text stay in line.
    bool fixedPitch = false;
};

// One control of a screen as the screen services see it: its name, what kind of thing it is,
// its caption and its font. The Qt screens' kit supplies these over the widgets; tests over fakes.
class ScreenControl {
public:
    enum class Kind {
        Plain,         // a control with a font of its own: label, button, box, list, spinner
        ComboBox,      // a plain control whose list is refreshed after its font changes
        PageFrame,     // parts(): its pages
        Page,          // parts(): the controls on it
        OptionGroup,   // parts(): its buttons
        CommandGroup,  // parts(): its buttons
        Container,     // anything else that holds controls; left alone
    };

    virtual ~ScreenControl() = default;
    virtual QString name() const = 0;
    virtual Kind kind() const = 0;
    virtual std::vector<std::unique_ptr<ScreenControl>> parts() const { return {}; }

    // Nothing when the control has no caption.
    virtual std::optional<QString> caption() const { return std::nullopt; }
    virtual void setCaption(const QString&) {}

    // Nothing when the control has no font of its own.
    virtual std::optional<FontSpec> font() const { return std::nullopt; }
    virtual void setFontSize(int /*points*/, bool /*bold*/) {}
    virtual void setFontName(const QString&) {}
    // A combo box re-reads and redraws its list.
    virtual void refreshList() {}

    virtual int width() const { return 0; }
    virtual void setWidth(int) {}
};

// What the system says about the place a window lives in.
struct Desktop {
    QSize mainWindow;        // the host's main window: the work area the screens open in
    int titleBarHeight = 0;  // of a window's title bar, as the system draws it
    QList<QRect> screens;    // the available area of every screen
};

// A screen's window as the screen services see it. Its placement is the left and top of the
// window's frame with the width and height of its inside, as the stored geometry keeps them.
class ScreenWindow {
public:
    virtual ~ScreenWindow() = default;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The controls placed on the screen, in the screen's control order.
    virtual std::vector<std::unique_ptr<ScreenControl>> controls() const = 0;

    // The normal placement, also while the window is maximised.
    virtual QRect placement() const = 0;
    virtual void place(const QRect& placement) = 0;
    virtual Desktop desktop() const = 0;

    // Shows the picture (the bytes of a picture file) in the screen's FLAG, scaled keeping its
    // proportions.
    virtual void showFlagPicture(const QByteArray& picture) = 0;
};
