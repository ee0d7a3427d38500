#include "screens/kit/state_mirror.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBrowser>

#include "core/screen_state.h"

namespace {

void checkOption(QButtonGroup& group, int option) {
    const QSignalBlocker blockGroup(&group);
    // With three options, value 2 finds the button with id 2 and checks it; value 0 finds none and
    // goes on to clear the group.
    if (QAbstractButton* wanted = group.button(option)) {
        const QSignalBlocker blockButton(wanted);
        wanted->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    group.setExclusive(false);
    for (QAbstractButton* b : group.buttons()) {
        const QSignalBlocker blockButton(b);
        b->setChecked(false);
    }
    // Exclusive again, so that the person's next choice unchecks the one before.
    group.setExclusive(true);
}

void applyValue(QWidget& w, int value) {
    if (QButtonGroup* group = optionButtons(&w)) {
        checkOption(*group, value);
    } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        const QSignalBlocker block(combo);
        // Values count from 1 and combo indexes from 0: value 3 selects index 2, and value 0 gives
        // -1, which is no selection.
        combo->setCurrentIndex(value - 1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(&w)) {
        const QSignalBlocker block(spin);
        spin->setValue(value);
    } else if (auto* check = qobject_cast<QCheckBox*>(&w)) {
        const QSignalBlocker block(check);
        check->setChecked(value != 0);
    }
}

// The link a web or mail address of a text stands for.
QString linkTarget(const QString& address) {
    if (address.startsWith(QLatin1String("www."))) return QStringLiteral("https://") + address;
    if (!address.contains(QLatin1String(":")) && address.contains(QLatin1Char('@')))
        return QStringLiteral("mailto:") + address;
    return address;
}

// A read-only browser shows web and mail addresses in the text as links that can be followed.
QString withLinks(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?://|www\.)[^\s<>"]+|(?:mailto:)?[\w.+-]+@[\w-]+(?:\.[\w-]+)+)"));
    QString html;
    qsizetype from = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        html += text.mid(from, m.capturedStart() - from).toHtmlEscaped();
        const QString target = linkTarget(m.captured());
        html +=
            QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), m.captured().toHtmlEscaped());
        from = m.capturedEnd();
    }
    html += text.mid(from).toHtmlEscaped();
    return QStringLiteral("<div style=\"white-space: pre-wrap\">%1</div>").arg(html);
}

void applyAreaText(QTextEdit& area, const QString& text) {
    // The comparison is on plain text, so a browser whose text was turned into links still matches
    // its source and is not rebuilt.
    if (area.toPlainText() == text) return;
    const QSignalBlocker block(&area);
    if (qobject_cast<QTextBrowser*>(&area) && area.isReadOnly())
        area.setHtml(withLinks(text));
    else
        area.setPlainText(text);
}

// Only a text that differs is written: an unchanged one keeps the cursor, and a picture
// label keeps its picture.
void applyText(QWidget& w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        if (label->text() != text) label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        if (button->text() != text) button->setText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(&w)) {
        if (line->text() != text) {
            const QSignalBlocker block(line);
            line->setText(text);
            // A read-only box shows the start of its text, as a message reads.
            if (line->isReadOnly()) line->setCursorPosition(0);
        }
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&w)) {
        if (edit->toPlainText() != text) {
            const QSignalBlocker block(edit);
            edit->setPlainText(text);
        }
    } else if (auto* area = qobject_cast<QTextEdit*>(&w)) {
        applyAreaText(*area, text);
    }
}

}  // namespace

// The widgets under root must exist by now, as applyAll passes over names it cannot find. As a
// child of root the mirror goes with the widgets, and its connection to the state ends with it.
StateMirror::StateMirror(ScreenState& state, QWidget* root) : QObject(root), state_(state), root_(root) {
    connect(&state_, &ScreenState::changed, this, &StateMirror::apply);
    applyAll();
}

QWidget* StateMirror::find(const QString& name) const {
    // findChild searches below root_ only, so the root's own name is checked first.
    if (root_->objectName() == name) return root_;
    return root_->findChild<QWidget*>(name);
}

void StateMirror::apply(const QString& name) {
    QWidget* w = find(name);
    if (!w || !state_.has(name)) return;
    const ScreenState::Control& c = state_.control(name);
    const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
    // Say "Close" was copied and a language switch then put another word on the button. When the
    // control is merely disabled, its text in the state is still "Close", equal to the remembered
    // one, so the switched word stays. Once the model writes "Exit" the two differ, and it is
    // copied.
    const auto copied = captionsCopied_.constFind(name);
    if (!captioned || copied == captionsCopied_.constEnd() || *copied != c.text) {
        applyText(*w, c.text);
        if (captioned) captionsCopied_.insert(name, c.text);
    }
    applyValue(*w, c.value);
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
}

void StateMirror::applyAll() {
    for (const QString& name : state_.names()) apply(name);
}

QGroupBox* makeOptionGroup(const QString& name, const QStringList& options, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    // The group must be a direct child of the box, as optionButtons searches no deeper.
    auto* group = new QButtonGroup(box);
    auto* layout = new QHBoxLayout(box);
    for (int i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options[i], box);
        radio->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i + 1));
        // The id is passed explicitly because Qt would otherwise assign negative ids, which no
        // option number matches.
        group->addButton(radio, i + 1);
        layout->addWidget(radio);
    }
    layout->addStretch();
    return box;
}

// Gives null for a widget that is no option group; applyValue relies on that to try the other
// widget classes.
QButtonGroup* optionButtons(const QWidget* group) {
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}
