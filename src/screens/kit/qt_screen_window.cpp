#include "screens/kit/qt_screen_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QWindow>

namespace {

// The widget with this name carries a picture: caption() reports no text for it, and
// showFlagPicture finds it by this name.
const QString FlagName = QStringLiteral("FLAG");

// Looks at direct children only, so a box that merely has an option group somewhere inside it is
// not taken for the group itself.
QButtonGroup* buttonGroupOf(const QWidget& w) {
    return w.findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

// The exact class is compared for QWidget and QFrame because a cast would let through far too
// much: a QLabel, for one, is a QFrame. Group boxes are matched by cast, so their subclasses count
// too.
bool isContainer(const QWidget& w) {
    return w.metaObject() == &QWidget::staticMetaObject || w.metaObject() == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(&w);
}

// Qt gives its own inner widgets names that start with "qt_"; they count as unnamed, so collect
// looks through them.
bool isNamed(const QWidget& w) {
    return !w.objectName().isEmpty() && !w.objectName().startsWith(QLatin1String("qt_"));
}

// One widget as a control of the screen services.
class QtControl : public ScreenControl {
public:
    explicit QtControl(QWidget& w) : w_(&w) {}

    QString name() const override { return w_->objectName(); }

    // The order of the tests matters: a group box holding a QButtonGroup would also pass as a
    // container, so the group is tested first. The first button decides the kind of group, and a
    // group without buttons is a command group.
    Kind kind() const override {
        if (qobject_cast<QTabWidget*>(w_)) return Kind::PageFrame;
        if (QButtonGroup* group = buttonGroupOf(*w_)) {
            const QList<QAbstractButton*> buttons = group->buttons();
            const bool radios = !buttons.isEmpty() && qobject_cast<QRadioButton*>(buttons.constFirst());
            return radios ? Kind::OptionGroup : Kind::CommandGroup;
        }
        if (qobject_cast<QComboBox*>(w_)) return Kind::ComboBox;
        if (isContainer(*w_)) return Kind::Container;
        return Kind::Plain;
    }

    std::vector<std::unique_ptr<ScreenControl>> parts() const override;

    std::optional<QString> caption() const override {
        if (w_->objectName() == FlagName) return std::nullopt;  // a picture, never a text
        if (auto* label = qobject_cast<QLabel*>(w_)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w_)) return button->text();
        return std::nullopt;
    }

    void setCaption(const QString& caption) override {
        if (auto* label = qobject_cast<QLabel*>(w_); label && label->text() != caption)
            label->setText(caption);
        if (auto* button = qobject_cast<QAbstractButton*>(w_); button && button->text() != caption)
            button->setText(caption);
    }

    // Pages, groups and containers report no font. The fixed pitch comes from QFontInfo, which
    // describes the font really in use, where QFont only tells what was asked for.
    std::optional<FontSpec> font() const override {
        const Kind k = kind();
        if (k != Kind::Plain && k != Kind::ComboBox) return std::nullopt;
        const QFont f = w_->font();
        return FontSpec{f.family(), f.pointSize(), f.bold(), QFontInfo(f).fixedPitch()};
    }

    void setFontSize(int points, bool bold) override {
        QFont f = w_->font();
        f.setPointSize(points);
        f.setBold(bold);
        w_->setFont(f);
    }

    void setFontName(const QString& name) override {
        QFont f = w_->font();
        f.setFamily(name);
        w_->setFont(f);
    }

    void refreshList() override { w_->update(); }
    int width() const override { return w_->width(); }
    void setWidth(int width) override { w_->resize(width, w_->height()); }

protected:
    QWidget* w_;
};

// A page of a page frame: its caption is its tab's text.
class QtPage : public QtControl {
public:
    QtPage(QTabWidget& frame, QWidget& page) : QtControl(page), frame_(&frame) {}
    Kind kind() const override { return Kind::Page; }
    std::vector<std::unique_ptr<ScreenControl>> parts() const override { return controlsPlacedIn(*w_); }
    // The tab is looked up from the page at each call, so the caption stays with its page if the
    // tabs change places.
    std::optional<QString> caption() const override { return frame_->tabText(frame_->indexOf(w_)); }
    void setCaption(const QString& caption) override { frame_->setTabText(frame_->indexOf(w_), caption); }
    std::optional<FontSpec> font() const override { return std::nullopt; }

private:
    QTabWidget* frame_;
};

std::vector<std::unique_ptr<ScreenControl>> QtControl::parts() const {
    std::vector<std::unique_ptr<ScreenControl>> out;
    if (auto* frame = qobject_cast<QTabWidget*>(w_)) {
        for (int i = 0; i < frame->count(); ++i)
            out.push_back(std::make_unique<QtPage>(*frame, *frame->widget(i)));
    } else if (QButtonGroup* group = buttonGroupOf(*w_)) {
        for (QAbstractButton* b : group->buttons()) out.push_back(std::make_unique<QtControl>(*b));
    }
    return out;
}

void collect(const QWidget& parent, std::vector<std::unique_ptr<ScreenControl>>& out) {
    for (QObject* child : parent.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow()) continue;
        if (!isNamed(*w)) {
            collect(*w, out);
            continue;
        }
        out.push_back(std::make_unique<QtControl>(*w));
        // What an option group's box lays out beside its buttons stands on the screen.
        if (QButtonGroup* group = buttonGroupOf(*w)) {
            for (QObject* inside : w->children()) {
                auto* other = qobject_cast<QWidget*>(inside);
                if (other && isNamed(*other) &&
                    !group->buttons().contains(qobject_cast<QAbstractButton*>(other)))
                    out.push_back(std::make_unique<QtControl>(*other));
            }
        }
    }
}

}  // namespace

std::vector<std::unique_ptr<ScreenControl>> controlsPlacedIn(const QWidget& parent) {
    std::vector<std::unique_ptr<ScreenControl>> out;
    collect(parent, out);
    return out;
}

std::vector<std::unique_ptr<ScreenControl>> QtScreenWindow::controls() const {
    return controlsPlacedIn(window_);
}

// Minimised counts as well, since the rectangle of a minimised window is not one to restore.
bool QtScreenWindow::fillsTheScreen() const {
    return window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

void QtScreenWindow::windowMovedOrResized() {
    framePositionSeen();
    if (!fillsTheScreen()) normal_ = QRect(window_.pos(), window_.size());
}

// The frame's corner with the inside's size; the normal ones while the window is maximised, so
// that it opens next time as it was before it filled the screen. They are the window's own
// record: not every window system keeps Qt's normal geometry.
QRect QtScreenWindow::placement() const {
    // Until a normal rectangle has been recorded normal_ is invalid, and the current one is the
    // answer.
    if (fillsTheScreen() && normal_.isValid()) return normal_;
    return {window_.pos(), window_.size()};
}

void QtScreenWindow::place(const QRect& placement) {
    placedSize_ = placement.size();
    window_.resize(placement.size());
    window_.move(placement.topLeft());
}

// On X11, until the window manager has drawn a frame, move() and every resize put the window's
// inside at the corner, so that the frame goes above and left of it and the window creeps by a
// title bar at each opening: the frame's corner is asked of the window system itself, once the
// window's size is settled, and asked again when the frame turns up elsewhere. Other platforms
// place the frame as asked (or, like Wayland, not at all).
void QtScreenWindow::holdFramePosition() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window_.testAttribute(Qt::WA_Moved))
        return;
    heldCorner_ = window_.pos();
    QWindow* handle = window_.windowHandle();
    if (!handle) return;
    // Sizes that differ make the window's showing set the inside's position again.
    handle->resize(window_.size());
    handle->setFramePosition(*heldCorner_);
}

void QtScreenWindow::framePositionSeen() {
    if (!heldCorner_ || window_.frameGeometry() == window_.geometry()) return;  // no frame yet
    const QPoint wanted = *heldCorner_;
    heldCorner_.reset();
    if (window_.pos() != wanted) window_.move(wanted);
}

Desktop QtScreenWindow::desktop() const {
    Desktop d;
    const QScreen* here = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (here) d.mainWindow = here->availableGeometry().size();
    d.titleBarHeight = window_.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window_);
    for (const QScreen* s : QGuiApplication::screens()) d.screens << s->availableGeometry();
    return d;
}

void QtScreenWindow::showFlagPicture(const QByteArray& picture) {
    QWidget* flag = window_.findChild<QWidget*>(FlagName);
    QPixmap pixmap;
    // A picture that cannot be decoded leaves the flag as it was.
    if (!flag || !pixmap.loadFromData(picture)) return;
    // The picture follows the font: with a line height of 16 it becomes 20 pixels high, and a
    // picture of 60 by 30 is shown as 40 by 20.
    const int height = flag->fontMetrics().height() + 4;
    const QPixmap scaled = pixmap.scaledToHeight(height, Qt::SmoothTransformation);
    if (auto* label = qobject_cast<QLabel*>(flag)) {
        label->setPixmap(scaled);
    } else if (auto* button = qobject_cast<QAbstractButton*>(flag)) {
        button->setIcon(QIcon(scaled));
        // Without this the button would draw the picture at its default icon size.
        button->setIconSize(scaled.size());
    }
}
