#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/screen_model.h"
#include "services/form_registry.h"
#include "services/screen_window.h"

// Screens for the screen services without a window system: controls, windows, registered
// screens and models that keep what was done to them.

struct FakeControl {
    QString name;
    ScreenControl::Kind kind = ScreenControl::Kind::Plain;
    std::optional<QString> caption;
    std::optional<FontSpec> font;
    std::vector<std::shared_ptr<FakeControl>> parts;
    int width = 100;
    // Goes up on every setWidth() call, even one that sets the width the control already has.
    int widthChanges = 0;
    int listRefreshes = 0;
};

using FakeControls = std::vector<std::shared_ptr<FakeControl>>;

inline std::shared_ptr<FakeControl> control(const QString& name,
                                            std::optional<QString> caption = std::nullopt,
                                            ScreenControl::Kind kind = ScreenControl::Kind::Plain) {
    auto c = std::make_shared<FakeControl>();
    c->name = name;
    c->caption = std::move(caption);
    c->kind = kind;
    if (kind == ScreenControl::Kind::Plain || kind == ScreenControl::Kind::ComboBox)
        c->font = FontSpec{"Sans", 9, false};
    return c;
}

inline std::shared_ptr<FakeControl> group(const QString& name, ScreenControl::Kind kind, FakeControls parts) {
    auto c = control(name, std::nullopt, kind);
    c->parts = std::move(parts);
    return c;
}

// What the services hold of a fake control: a view onto it.
class FakeControlView : public ScreenControl {
public:
    explicit FakeControlView(std::shared_ptr<FakeControl> c) : c_(std::move(c)) {}
    QString name() const override { return c_->name; }
    Kind kind() const override { return c_->kind; }
    // Builds new views on each call, one level deep; a view shares ownership of its record, so it
    // stays valid after its parent view is gone and nothing set through it is lost with it.
    std::vector<std::unique_ptr<ScreenControl>> parts() const override {
        std::vector<std::unique_ptr<ScreenControl>> out;
        for (const auto& p : c_->parts) out.push_back(std::make_unique<FakeControlView>(p));
        return out;
    }
    std::optional<QString> caption() const override { return c_->caption; }
    void setCaption(const QString& caption) override { c_->caption = caption; }
    std::optional<FontSpec> font() const override { return c_->font; }
    // Needs a control that has a font: the optional is dereferenced unchecked here and in
    // setFontName(), so look at font() first.
    void setFontSize(int points, bool bold) override {
        c_->font->size = points;
        c_->font->bold = bold;
    }
    void setFontName(const QString& name) override { c_->font->name = name; }
    void refreshList() override { ++c_->listRefreshes; }
    int width() const override { return c_->width; }
    void setWidth(int width) override {
        c_->width = width;
        ++c_->widthChanges;
    }

private:
    std::shared_ptr<FakeControl> c_;
};

class FakeWindow : public ScreenWindow {
public:
    // Built by appending: GCC takes a QList made from a braced list in a member's initializer
    // for one that may be read uninitialised.
    static Desktop oneScreen() {
        Desktop d;
        d.mainWindow = QSize(1280, 1000);
        d.titleBarHeight = 30;
        d.screens.append(QRect(0, 0, 1280, 1000));
        return d;
    }

    QString title;
    FakeControls placed;
    QRect where{100, 80, 600, 400};
    Desktop area = oneScreen();
    QByteArray flag;  // the picture FLAG shows
    int flagsShown = 0;

    QString caption() const override { return title; }
    void setCaption(const QString& caption) override { title = caption; }
    std::vector<std::unique_ptr<ScreenControl>> controls() const override {
        std::vector<std::unique_ptr<ScreenControl>> out;
        for (const auto& c : placed) out.push_back(std::make_unique<FakeControlView>(c));
        return out;
    }
    QRect placement() const override { return where; }
    void place(const QRect& placement) override { where = placement; }
    Desktop desktop() const override { return area; }
    // Keeps the latest picture alone; the count shows whether the same picture was set again.
    void showFlagPicture(const QByteArray& picture) override {
        flag = picture;
        ++flagsShown;
    }

    // Every caption, the screen's first, then each control's and its parts', as "name=caption".
    QStringList captions() const {
        QStringList out{"(screen)=" + title};
        // A std::function because the lambda calls itself by name. Parts are walked even when
        // their owner has no caption: title "Main" and a group holding control("ok", "OK") give
        // "(screen)=Main", "ok=OK". A caption set to an empty text is still listed, as "ok=".
        std::function<void(const FakeControls&)> walk = [&](const FakeControls& cs) {
            for (const auto& c : cs) {
                if (c->caption) out << c->name + "=" + *c->caption;
                walk(c->parts);
            }
        };
        walk(placed);
        return out;
    }
};

// A registered screen that notes its name when the registry closes it.
class FakeRegisteredScreen : public RegisteredScreen {
public:
    explicit FakeRegisteredScreen(QStringList* closed = nullptr, QString name = {})
        : closed_(closed), name_(std::move(name)) {}
    void closeWindow() override {
        if (closed_) *closed_ << name_;
    }

private:
    // Not owned and may be null, in which case closing leaves no trace; a list given here must
    // outlive the screen.
    QStringList* closed_;
    QString name_;
};

// A screen model of any name, counting its returns to the focus.
class FakeScreenModel : public ScreenModel {
public:
    explicit FakeScreenModel(const QString& name, QString shared = {})
        : ScreenModel(name, Modality::Modeless), shared_(std::move(shared)) {}
    QString caption() const override { return name() + " caption"; }
    // Models with different names can share one services name: name "A" with shared "S" answers
    // "S", while without shared it answers "A".
    QString servicesName() const override { return shared_.isEmpty() ? name() : shared_; }
    void activated() override { ++focusWork; }
    int focusWork = 0;

private:
    QString shared_;
};
