#include "services/captions.h"

#include <functional>

#include "data/caption_store.h"
#include "services/screen_window.h"

namespace {

// Fixed widths keep the three parts of a key from running into each other: 8 + 40 + 15 makes 63
// characters.
constexpr int ScreenWidth = 8;
constexpr int PathWidth = 40;
constexpr int ControlWidth = 15;

// The parts of a key as the captions table stores them: cut to their widths, no trailing blanks.
QString screenPart(const QString& screen) { return screen.left(ScreenWidth); }
// Cut from the left, unlike the other parts, so the innermost names survive: a path of 45
// characters loses its first 5.
QString pathPart(const QString& path) { return path.right(PathWidth); }
QString controlPart(const QString& control) { return control.trimmed().left(ControlWidth); }

// The last argument makes leftJustified also cut a text longer than the width.
QString padded(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

// The screen's own caption, switched as a control named after the screen with a blank path.
class ScreenCaption : public ScreenControl {
public:
    ScreenCaption(ScreenWindow& screen, QString name) : screen_(screen), name_(std::move(name)) {}
    QString name() const override { return name_; }
    Kind kind() const override { return Kind::Container; }
    std::optional<QString> caption() const override { return screen_.caption(); }
    void setCaption(const QString& caption) override { screen_.setCaption(caption); }

private:
    ScreenWindow& screen_;
    QString name_;
};

using Switch = std::function<void(const QString& path, ScreenControl& control)>;

// Skips controls that have no caption at all; an empty caption still counts as one.
void switchIfCaptioned(const Switch& switchOne, const QString& path, ScreenControl& control) {
    if (control.caption()) switchOne(path, control);
}

void switchButtons(const Switch& switchOne, const QString& path, ScreenControl& group) {
    for (const auto& button : group.parts()) switchOne(path, *button);
}

// Paths grow with the nesting: a page is keyed under "frame", a control on it under "frame.page"
// and an option button under "frame.page.group".
void switchPageFrame(const Switch& switchOne, ScreenControl& frame) {
    for (const auto& page : frame.parts()) {
        switchOne(frame.name(), *page);
        const QString onPage = frame.name() + QLatin1Char('.') + page->name();
        for (const auto& control : page->parts()) {
            if (control->kind() == ScreenControl::Kind::OptionGroup)
                switchButtons(switchOne, onPage + QLatin1Char('.') + control->name(), *control);
            else
                switchIfCaptioned(switchOne, onPage, *control);
        }
    }
}

}  // namespace

QString CaptionCursor::key(const QString& screen, const QString& path, const QString& control) {
    return (padded(screen, ScreenWidth) + padded(pathPart(path), PathWidth) +
            padded(controlPart(control), ControlWidth))
        .toUpper();
}

// The pointer leads into the hash and must not be kept across a later add(), which may move the
// rows.
CaptionCursor::Row* CaptionCursor::find(const QString& key) {
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : &*found;
}

CaptionCursor::Row& CaptionCursor::add(const QString& key, Row row) {
    return *rows_.insert(key, std::move(row));
}

void readcaptions(const QString& screenName, const QString& path, ScreenControl& control,
                  CaptionCursor& wfCaptions, CaptionStore& captions) {
    const QString key = CaptionCursor::key(screenName, path, control.name());
    CaptionCursor::Row* row = wfCaptions.find(key);
    if (!row)
        row = &wfCaptions.add(key, {screenPart(screenName), pathPart(path), controlPart(control.name()),
                                    control.caption().value_or(QString())});
    const std::optional<CaptionRecord> record = captions.find(
        screenPart(screenName).trimmed(), pathPart(path).trimmed(), controlPart(control.name()));
    if (!record) return;
    row->canvary = record->canvary;
    if (row->canvary || record->ocaption.isEmpty()) return;
    control.setCaption(record->ocaption);
    row->gotcaption = true;
}

void resetcaptions(const QString& screenName, const QString& path, ScreenControl& control,
                   CaptionCursor& wfCaptions) {
    const CaptionCursor::Row* row = wfCaptions.find(CaptionCursor::key(screenName, path, control.name()));
    if (row && !row->canvary) control.setCaption(row->oecaption);
}

void getcaptions(ScreenWindow& screen, const QString& screenName, const QString& code,
                 CaptionCursor& wfCaptions, CaptionStore& captions) {
    const Switch switchOne = [&](const QString& path, ScreenControl& control) {
        if (code == QLatin1String("o"))
            readcaptions(screenName, path, control, wfCaptions, captions);
        else
            resetcaptions(screenName, path, control, wfCaptions);
    };
    ScreenCaption own(screen, screenName);
    switchOne(QString(), own);
    for (const auto& control : screen.controls()) {
        switchIfCaptioned(switchOne, screenName, *control);
        if (control->kind() == ScreenControl::Kind::PageFrame) switchPageFrame(switchOne, *control);
        if (control->kind() == ScreenControl::Kind::OptionGroup)
            switchButtons(switchOne, control->name(), *control);
    }
}

QString getcaption(const QString& key, const QString& code, CaptionStore& captions, const QString& notFound) {
    const auto part = [&](int from, int width) { return key.mid(from, width).trimmed(); };
    const std::optional<CaptionRecord> record = captions.find(
        part(0, ScreenWidth), part(ScreenWidth, PathWidth), part(ScreenWidth + PathWidth, ControlWidth));
    if (!record) return notFound;
    if (code == QLatin1String("o") && !record->ocaption.isEmpty()) return record->ocaption;
    return record->ecaption;
}
