#include "screens/kit/access_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOption>

#include "screens/kit/reading_order.h"

namespace {

// The caption a key was chosen for, and the same caption with its `&`.
constexpr const char* KeyedCaption = "bs419KeyedCaption";
constexpr const char* KeyedText = "bs419KeyedText";

// Draws a keyed control's caption with its key marked, as a caption with `&` would be.
class AccessKeyStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const bool captioned = element == CE_PushButtonLabel || element == CE_CheckBoxLabel ||
                               element == CE_RadioButtonLabel || element == CE_ToolButtonLabel;
        if (captioned && widget) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton keyed(*button);
                keyed.text = keyedText(*widget, button->text);
                QProxyStyle::drawControl(element, &keyed, painter, widget);
                return;
            }
            if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                QStyleOptionToolButton keyed(*tool);
                keyed.text = keyedText(*widget, tool->text);
                QProxyStyle::drawControl(element, &keyed, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static QString keyedText(const QWidget& w, const QString& shown) {
        if (w.property(KeyedCaption).toString() != shown) return shown;
        return w.property(KeyedText).toString();
    }
};

QStyle* accessKeyStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new AccessKeyStyle;
        style->setParent(qApp);
    }
    return style;
}

bool keyable(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }

// The places in a caption a key may take, best first: the first letter of each word, then every
// other letter in order.
QList<qsizetype> keyPlaces(const QString& caption) {
    QList<qsizetype> starts, rest;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (!keyable(caption[i])) continue;
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        (wordStart ? starts : rest) << i;
    }
    return starts + rest;
}

QString withKeyAt(const QString& caption, qsizetype place) {
    QString text = caption;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));  // a caption's own `&` is a letter
    const qsizetype escaped = caption.left(place).count(QLatin1Char('&'));
    text.insert(place + escaped, QLatin1Char('&'));
    return text;
}

// The letter a control keeps from its last key, if its caption still holds it.
QChar keptKey(const QAbstractButton& button) {
    const QString text = button.property(KeyedText).toString();
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
    if (at < 0) return {};
    const QChar key = text[at + 1].toUpper();
    return button.text().contains(key, Qt::CaseInsensitive) ? key : QChar();
}

void giveKey(QAbstractButton& button, qsizetype place) {
    const QString text = withKeyAt(button.text(), place);
    button.setProperty(KeyedCaption, button.text());
    button.setProperty(KeyedText, text);
    button.setShortcut(QKeySequence::mnemonic(text));
    if (button.style() != accessKeyStyle()) button.setStyle(accessKeyStyle());
    button.update();
}

void takeKey(QAbstractButton& button) {
    button.setProperty(KeyedCaption, QVariant());
    button.setProperty(KeyedText, QVariant());
    button.setShortcut(QKeySequence());
}

QList<QAbstractButton*> captionedButtons(QWidget& window) {
    QList<QAbstractButton*> out;
    for (QWidget* w : inReadingOrder(window, window.findChildren<QWidget*>()))
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().trimmed().isEmpty()) out << b;
    return out;
}

// Letters matched to controls so that as many controls as the captions allow get a key: a
// control whose letters are all taken takes one from a control that can move to another of its
// own (an augmenting path), and earlier controls are offered their best letters first.
struct KeyMatching {
    QHash<QChar, qsizetype> owner;
    QSet<QChar> kept;
    QHash<qsizetype, QList<QChar>> letters;

    void keep(QChar key, qsizetype control) {
        owner.insert(key, control);
        kept.insert(key);
    }
    void offer(qsizetype control, const QList<qsizetype>& places, const QString& caption) {
        QList<QChar>& own = letters[control];
        for (qsizetype place : places)
            if (const QChar c = caption[place].toUpper(); !own.contains(c)) own << c;
        QSet<QChar> seen;
        take(control, seen);
    }

private:
    bool take(qsizetype control, QSet<QChar>& seen) {
        for (QChar c : letters.value(control)) {
            if (kept.contains(c) || seen.contains(c)) continue;
            seen.insert(c);
            const auto held = owner.constFind(c);
            if (held == owner.constEnd() || take(*held, seen)) {
                owner.insert(c, control);
                return true;
            }
        }
        return false;
    }
};

qsizetype firstPlaceOf(const QAbstractButton& button, QChar key) {
    for (qsizetype place : keyPlaces(button.text()))
        if (button.text()[place].toUpper() == key) return place;
    return -1;
}

}  // namespace

void assignAccessKeys(QWidget& window, bool fresh) {
    const QList<QAbstractButton*> buttons = captionedButtons(window);
    KeyMatching matching;
    QList<qsizetype> unkeyed;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QChar kept = fresh ? QChar() : keptKey(*buttons[i]);
        if (kept.isNull() || matching.owner.contains(kept))
            unkeyed << i;
        else
            matching.keep(kept, i);
    }
    for (qsizetype i : unkeyed) matching.offer(i, keyPlaces(buttons[i]->text()), buttons[i]->text());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QChar key = matching.owner.key(i);
        if (key.isNull())
            takeKey(*buttons[i]);
        else
            giveKey(*buttons[i], firstPlaceOf(*buttons[i], key));
    }
}
