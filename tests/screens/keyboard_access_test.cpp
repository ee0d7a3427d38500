#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QtTest>
#include <memory>

#include "screens/kit/accessible_names.h"
#include "screens/kit/link_label.h"
#include "screens/kit/tab_order.h"
#include "support/every_screen.h"

// The keyboard on every screen: an Alt key on each captioned button, check box and option,
// unique in its window and taken from its caption (whose text keeps no `&`), chosen anew when the
// flag switches the language; Tab from the first control through every control once in reading
// order, the User Guide link and the flag among them; and a name a screen reader reads on each.

namespace {

QList<QAbstractButton*> captioned(const QWidget& window) {
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (!b->text().trimmed().isEmpty()) out << b;
    return out;
}

// The letter of an Alt+letter key.
QChar keyLetter(const QKeySequence& key) {
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::AltModifier) return {};
    return QChar(static_cast<char16_t>(key[0].key()));
}

// Each captioned control's key, or what is wrong with it.
QStringList keyFaults(const QWidget& window) {
    QStringList faults;
    QHash<QChar, QString> owners;
    for (const QAbstractButton* b : captioned(window)) {
        const QChar letter = keyLetter(b->shortcut());
        if (b->text().contains(QLatin1Char('&'))) faults << b->objectName() + ": & in its text";
        if (letter.isNull())
            faults << b->objectName() + ": no key";
        else if (!b->text().contains(letter, Qt::CaseInsensitive))
            faults << b->objectName() + ": key " + letter + " not in " + b->text();
        else if (owners.contains(letter))
            faults << b->objectName() + ": key " + letter + " also " + owners[letter];
        owners.insert(letter, b->objectName());
    }
    return faults;
}

QRect placeIn(const QWidget& window, const QWidget& w) {
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

bool reachable(const QWidget& window, const QWidget& w) {
    if (!w.isVisibleTo(&window) || !w.isEnabled() || (w.focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
        w.focusProxy())
        return false;
    for (const QWidget* up = w.parentWidget(); up && up != &window; up = up->parentWidget())
        if ((up->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !qobject_cast<const QScrollArea*>(up))
            return false;  // a part of a compound control
    return !qobject_cast<const QScrollArea*>(&w);
}

QStringList names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (const QWidget* w : widgets) out << w->objectName();
    return out;
}

struct ShownScreen {
    EveryScreen screens;
    std::unique_ptr<QWidget> window;
    ShownScreen(const QString& code, bool french) : screens(french), window(screens.window(code)) {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qFatal("the window is not active");
    }
};

void everyScreen() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("french");
    for (const QString& code : EveryScreen::codes()) {
        QTest::newRow(qPrintable(code + " English")) << code << false;
        QTest::newRow(qPrintable(code + " French")) << code << true;
    }
}

}  // namespace

class KeyboardAccessTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionedControlHasAUniqueKeyFromItsCaption_data() { everyScreen(); }
    void everyCaptionedControlHasAUniqueKeyFromItsCaption();
    void anAltKeyClicksItsControl();
    void theFlagChoosesTheKeysAnewInTheOtherLanguage();
    void aCaptionTheProgramWritesGetsAKeyOfItsOwn();
    void tabFollowsTheReadingOrderNotTheOrderControlsWereMade();
    void tabReachesEveryControlOnceInReadingOrder_data() { everyScreen(); }
    void tabReachesEveryControlOnceInReadingOrder();
    void theLinkAndTheFlagActOnSpaceAndEnter();
    void everyControlHasAName_data() { everyScreen(); }
    void everyControlHasAName();
    void objectNamesReadAsWords();
};

void KeyboardAccessTest::everyCaptionedControlHasAUniqueKeyFromItsCaption() {
    QFETCH(QString, code);
    QFETCH(bool, french);
    ShownScreen s(code, french);
    QVERIFY(!captioned(*s.window).isEmpty());
    const QStringList faults = keyFaults(*s.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void KeyboardAccessTest::anAltKeyClicksItsControl() {
    ShownScreen s(QStringLiteral("BS419S00"), false);
    auto* quicken = s.window->findChild<QRadioButton*>(QStringLiteral("OG1_1"));
    QVERIFY(!quicken->isChecked());
    QTest::keySequence(s.window.get(), quicken->shortcut());
    QTRY_VERIFY(quicken->isChecked());  // a key clicks as a click does, with the button shown pressed
    QCOMPARE(s.screens.start->state().value("OG1"), 1);
}

void KeyboardAccessTest::theFlagChoosesTheKeysAnewInTheOtherLanguage() {
    ShownScreen s(QStringLiteral("BS419S01"), false);
    auto* close = s.window->findChild<QAbstractButton*>(QStringLiteral("QUIT"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(s.window->findChild<QWidget*>(QStringLiteral("FLAG")), Qt::LeftButton);
    QCOMPARE(close->text(), QStringLiteral("Fermer"));
    QCOMPARE(keyFaults(*s.window), QStringList());
    QTest::mouseClick(s.window->findChild<QWidget*>(QStringLiteral("FLAG")), Qt::LeftButton);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(keyFaults(*s.window), QStringList());
}

// A caption written while the screen is open keeps its key while it holds the letter, and the
// other controls keep theirs.
void KeyboardAccessTest::aCaptionTheProgramWritesGetsAKeyOfItsOwn() {
    ShownScreen s(QStringLiteral("BS419S01"), false);
    auto* next = s.window->findChild<QAbstractButton*>(QStringLiteral("cmdGoNext"));
    auto* close = s.window->findChild<QAbstractButton*>(QStringLiteral("QUIT"));
    const QKeySequence closeKey = close->shortcut();
    s.screens.wizard->state().setText(QStringLiteral("cmdGoNext"), QStringLiteral("Wxyz"));
    QCOMPARE(next->text(), QStringLiteral("Wxyz"));
    QVERIFY(QStringLiteral("WXYZ").contains(keyLetter(next->shortcut())));
    QCOMPARE(close->shortcut(), closeKey);
    QCOMPARE(keyFaults(*s.window), QStringList());
}

// Made last to first in a grid of two rows, with a spinner (one stop, not its box) and a
// read-only box that Tab passes by.
void KeyboardAccessTest::tabFollowsTheReadingOrderNotTheOrderControlsWereMade() {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    grid->addWidget(named(new QPushButton(QStringLiteral("Four")), "four"), 1, 1);
    grid->addWidget(named(new QSpinBox, "three"), 1, 0);
    auto* readOnly = named(new QLineEdit, "readOnly");
    readOnly->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(readOnly, 0, 2);
    grid->addWidget(named(new QPushButton(QStringLiteral("Two")), "two"), 0, 1);
    grid->addWidget(named(new QLineEdit, "one"), 0, 0);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    orderTabs(window);
    QCOMPARE(names(tabStops(window)), QStringList({"one", "two", "three", "four"}));
    window.findChild<QWidget*>(QStringLiteral("one"))->setFocus(Qt::TabFocusReason);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        visited << (now->focusProxy() ? now->focusProxy() : now)->objectName();
    }
    QCOMPARE(visited, QStringList({"one", "two", "three", "four", "one"}));
}

// The focus cycles: Tab goes back up once, from the last control to the first. An option group
// is one stop (the arrow keys move between its options).
void KeyboardAccessTest::tabReachesEveryControlOnceInReadingOrder() {
    QFETCH(QString, code);
    QFETCH(bool, french);
    ShownScreen s(code, french);
    QWidget& window = *s.window;
    QList<QWidget*> expected;
    QSet<QWidget*> groups;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!reachable(window, *w)) continue;
        if (qobject_cast<QRadioButton*>(w))
            groups.insert(w->parentWidget());
        else
            expected << w;
    }
    QVERIFY(!expected.isEmpty());

    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < window.findChildren<QWidget*>().size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == visited.first()) break;
        QVERIFY2(!visited.contains(now), qPrintable("reached twice: " + now->objectName()));
        visited << now;
    }
    QSet<QWidget*> missed(expected.begin(), expected.end());
    for (QWidget* w : visited) {
        missed.remove(w);
        groups.remove(w->parentWidget());
    }
    QVERIFY2(missed.isEmpty(), qPrintable("never reached: " + names(missed.values()).join(", ")));
    QVERIFY2(groups.isEmpty(), qPrintable("no option reached in " + names(groups.values()).join(", ")));
    for (const char* name : {"UGlink", "FLAG"})
        if (QWidget* w = window.findChild<QWidget*>(QLatin1String(name)); w && w->isVisibleTo(&window))
            QVERIFY2(visited.contains(w), name);

    // Reading order: each stop is on the row of the one before, further right, or on a row below.
    visited << visited.first();
    QStringList backwards;
    for (qsizetype i = 1; i < visited.size(); ++i) {
        const QRect before = placeIn(window, *visited[i - 1]);
        const QRect now = placeIn(window, *visited[i]);
        const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
        const bool inOrder = sameRow ? now.left() >= before.left() : now.center().y() > before.top();
        if (!inOrder) backwards << visited[i - 1]->objectName() + " > " + visited[i]->objectName();
    }
    QVERIFY2(backwards.size() == 1,
             qPrintable(names(visited).join(" > ") + "; back: " + backwards.join(", ")));
}

void KeyboardAccessTest::theLinkAndTheFlagActOnSpaceAndEnter() {
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        ShownScreen s(QStringLiteral("BS419S01"), false);
        auto* link = s.window->findChild<LinkLabel*>(QStringLiteral("UGlink"));
        QSignalSpy clicks(link, &LinkLabel::clicked);
        link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(link, key);
        QCOMPARE(clicks.count(), 1);

        auto* close = s.window->findChild<QAbstractButton*>(QStringLiteral("QUIT"));
        QWidget* flag = s.window->findChild<QWidget*>(QStringLiteral("FLAG"));
        flag->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), flag);
        QTest::keyClick(flag, key);
        QCOMPARE(close->text(), QStringLiteral("Fermer"));
    }
}

void KeyboardAccessTest::everyControlHasAName() {
    QFETCH(QString, code);
    QFETCH(bool, french);
    ShownScreen s(code, french);
    QStringList unnamed;
    for (QWidget* w : s.window->findChildren<QWidget*>()) {
        const bool control = reachable(*s.window, *w) || w->objectName() == QLatin1String("FLAG");
        if (!control || !w->isVisibleTo(s.window.get())) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << w->objectName();
    }
    QCOMPARE(unnamed, QStringList());
}

void KeyboardAccessTest::objectNamesReadAsWords() {
    const std::pair<const char*, const char*> cases[] = {
        {"cmdGetFile", "Get file"}, {"ProgressNotes", "Progress notes"}, {"LookupNo", "Lookup no"},
        {"lookuptxt", "Lookuptxt"}, {"chkBalloons", "Balloons"},         {"OG1_2", "OG1 2"},
        {"lblUGloc", "UGloc"},
    };
    for (const auto& [name, readable] : cases)
        QCOMPARE(readableName(QLatin1String(name)), QLatin1String(readable));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KeyboardAccessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keyboard_access_test.moc"
