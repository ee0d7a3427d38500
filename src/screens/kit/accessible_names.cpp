#include "screens/kit/accessible_names.h"

#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <limits>

#include "screens/kit/tab_order.h"

namespace {

// Marks a name given here, so that a later pass may give a better one.
constexpr const char* NameGiven = "bs419NameGiven";
const QString FlagName = QStringLiteral("FLAG");

QRect placeIn(const QWidget& window, const QWidget& w) {
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

QString labelText(const QLabel& label) {
    QString text = label.text().trimmed();
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));  // a rich-text label
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

// The label to the box's left on its row, nearest first; else the one just above it.
const QLabel* labelBeside(const QWidget& window, const QWidget& box) {
    const QRect at = placeIn(window, box);
    const QLabel* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    const QLabel* above = nullptr;
    int aboveDistance = std::numeric_limits<int>::max();
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label == &box || !label->isVisibleTo(&window) || labelText(*label).isEmpty()) continue;
        if (label->buddy() == &box) return label;
        const QRect l = placeIn(window, *label);
        const bool sameRow = l.top() < at.bottom() && at.top() < l.bottom();
        if (sameRow && l.right() <= at.left() && at.left() - l.right() < bestDistance) {
            best = label;
            bestDistance = at.left() - l.right();
        }
        const bool overlapsColumn = l.left() < at.right() && at.left() < l.right();
        if (overlapsColumn && l.bottom() <= at.top() && at.top() - l.bottom() < aboveDistance) {
            above = label;
            aboveDistance = at.top() - l.bottom();
        }
    }
    constexpr int NearAbove = 40;  // further up, a label heads something else
    if (best) return best;
    return aboveDistance <= NearAbove ? above : nullptr;
}

// The flag is a picture: the label beside it names something else.
QString nameFor(const QWidget& window, const QWidget& w) {
    if (w.objectName() == FlagName)
        return w.toolTip().trimmed().isEmpty() ? QStringLiteral("Language flag") : w.toolTip().trimmed();
    if (const QLabel* label = labelBeside(window, w)) return labelText(*label);
    if (!w.toolTip().trimmed().isEmpty()) return w.toolTip().trimmed();
    return readableName(w.objectName());
}

QString nameReadOut(QWidget& w) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&w);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A name given here before is taken back first: the control may have a caption now, or its
// label another text.
void name(const QWidget& window, QWidget& w) {
    if (w.property(NameGiven).toBool()) {
        w.setAccessibleName(QString());
        w.setProperty(NameGiven, false);
    }
    if (!nameReadOut(w).trimmed().isEmpty()) return;  // its caption, or a name the screen gave it
    w.setAccessibleName(nameFor(window, w));
    w.setProperty(NameGiven, true);
}

}  // namespace

QString readableName(const QString& objectName) {
    static const QRegularExpression prefix(QStringLiteral("^(cmd|txt|lbl|chk|lst|cbo|opt)(?=[A-Z])"));
    static const QRegularExpression wordStart(QStringLiteral("(?<=[a-z])(?=[A-Z0-9])"));
    QString text = objectName;
    text.remove(prefix);
    QStringList words = text.split(wordStart, Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words[i].size() > 1 && words[i][1].isLower()) words[i] = words[i].toLower();
    text = words.join(QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

void nameControls(const QWidget& window) {
    QList<QWidget*> controls = tabStops(window);
    if (QWidget* flag = window.findChild<QWidget*>(FlagName); flag && !controls.contains(flag))
        controls << flag;
    for (QWidget* w : controls) name(window, *w);
}
