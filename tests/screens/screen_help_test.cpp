#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "claslibs/help_balloon.h"
#include "core/host.h"
#include "data/database.h"
#include "data/message_store.h"
#include "models/guide_options.h"
#include "models/help_message.h"
#include "models/import_wizard.h"
#include "screens/bs000s01.h"
#include "screens/bs100s04.h"
#include "screens/bs419s01.h"
#include "screens/kit/form_window.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "screens/screen_table.h"
#include "services/help_content.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

// cleanPath() folds the dots away by text alone: with fixtures in /a/tests/fixtures this becomes
// /a/data. The folded form matters where the path is compared as a string, as with UGpath in the
// guide options test.
const QString Shipped = QDir::cleanPath(QStringLiteral(FIXTURES_DIR) + "/../../data");

// A program folder with the help the program ships, and the main screen over it, active.
struct HelpScreenFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BS419S01> screen;

    HelpScreenFixture() {
        loadProgramHelp(home.host.programFolder, Shipped);
        wizard = openWizard(home.host, dialogs);
        screen = std::make_unique<BS419S01>(*wizard);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    template <class W = QWidget>
    W* get(QWidget* window, const QString& name) const {
        W* w = window->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <class W = QWidget>
    W* get(const QString& name) const {
        return get<W>(screen.get(), name);
    }
    void enter(const QString& name) const {
        QWidget* w = get(name);
        QEnterEvent event(QPointF(2, 2), w->mapTo(screen.get(), QPointF(2, 2)),
                          w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &event);
    }
    void leave(const QString& name) const {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(get(name), &event);
    }
    QList<helpballoontl*> balloons() const {
        return screen->findChildren<helpballoontl*>(QStringLiteral("KVimg"));
    }
};

// Runs `choose` on the menu a right-click on the control opens, once it is up.
QStringList rightClick(QWidget* control, const std::function<void(QMenu&)>& choose = {}) {
    QStringList entries;
    // Queued before the event is sent, since the menu holds sendEvent() until it closes. That wait
    // also keeps `entries` alive while this step fills it through a reference.
    QTimer::singleShot(0, qApp, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Separators are listed as "-" and keep their place, so positions in the returned list
        // equal positions in actions(). With two separators among three entries, the third entry
        // is at index 4.
        for (QAction* a : menu->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The choice is made while the menu is still up; closing it afterwards lets the blocked
        // sendEvent() return.
        if (choose) choose(*menu);
        menu->close();
    });
    // Closes a popup that is still open after five seconds, so a failed step cannot block the run
    // for good.
    QTimer::singleShot(5000, qApp, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    const QPoint at = control->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
    return entries;
}

// A picture of the window, with the balloon it shows drawn where it stands, under /tmp.
void grab(QWidget& window, const QString& name) {
    // The balloon is a window of its own, so grabbing the parent leaves it out and it has to be
    // painted on top. Its position is in desktop coordinates: with the window's origin at (100,
    // 200), a balloon at (340, 260) is drawn at (240, 60).
    QPixmap picture = window.grab();
    if (auto* balloon = window.findChild<helpballoontl*>(QStringLiteral("KVimg"))) {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(balloon->pos()), balloon->grab());
    }
    QVERIFY(picture.save(QDir::temp().filePath(name)));
}

}  // namespace

class ScreenHelpTest : public QObject {
    Q_OBJECT
private slots:
    void aBalloonShowsBesideTheButtonWithoutTakingTheFocus();
    void oneBalloonAtATimeAndNoneWhenOffOrDisabled();
    void everyShippedBalloonTextFitsTheBalloon();
    void bothPicturesOfTheClassLibrary();
    void theUserGuideLinkOpensThePageAndHasItsMenu();
    void f1OpensTheScreensUserGuidePage();
    void theOptionsLineOpensTheOptionsScreen();
    void helpMessageScreen();
    void helpMessageScreenForAMaintainer();
    void guideOptionsScreen();
};

void ScreenHelpTest::aBalloonShowsBesideTheButtonWithoutTakingTheFocus() {
    HelpScreenFixture f;
    auto* button = f.get("cmdGetFile");
    QWidget* focused = QApplication::focusWidget();
    f.enter("cmdGetFile");
    QCOMPARE(f.balloons().size(), 1);
    helpballoontl* balloon = f.balloons().front();
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->text(),
             QStringLiteral("Choose the QIF file to import. It is read and checked, and the kinds of "
                            "records it holds are listed in the notes below. Only the System "
                            "Administrator can import."));
    // TL: the tail at the top-left corner, on the button's bottom-right.
    QVERIFY(balloon->tailAtTop());
    QCOMPARE(balloon->pos(), button->mapToGlobal(QPoint(button->width(), button->height())));
    QVERIFY(balloon->windowFlags() & Qt::ToolTip);
    QVERIFY(balloon->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(balloon->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(balloon->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), focused);
    QVERIFY(f.screen->isActiveWindow());

    QVERIFY(balloon->grab().save(QDir::temp().filePath("bs419_balloon_tl.png")));
    f.leave("cmdGetFile");
    QTRY_COMPARE(f.balloons().size(), 0);

    // BL: above the button, the tail at the bottom-left on its top-right corner.
    auto* errors = f.get("cmdShowErrs");
    f.wizard->state().setVisible("cmdShowErrs", true);
    f.enter("cmdShowErrs");
    QCOMPARE(f.balloons().size(), 1);
    balloon = f.balloons().front();
    QVERIFY(!balloon->tailAtTop());
    QCOMPARE(balloon->pos() + QPoint(0, balloon->height()), errors->mapToGlobal(QPoint(errors->width(), 0)));
    grab(*f.screen, QStringLiteral("bs419_BS419S01_balloon.png"));
    QTest::mousePress(errors, Qt::LeftButton);  // a press takes it away too
    QTRY_COMPARE(f.balloons().size(), 0);
}

void ScreenHelpTest::oneBalloonAtATimeAndNoneWhenOffOrDisabled() {
    HelpScreenFixture f;
    f.enter("cmdGetFile");
    // Entered without leaving the first button, so the new balloon itself has to replace the old
    // one.
    f.enter("cmdZAP");
    QTRY_COMPARE(f.balloons().size(), 1);
    QVERIFY(f.balloons().front()->text().startsWith(QStringLiteral("For the System Administrator.")));

    // Clearing the box takes the balloon away and keeps the choice in pShowBalloons.
    auto* box = f.get<QCheckBox>("chkBalloons");
    QVERIFY(box->isChecked());
    box->click();
    QTRY_COMPARE(f.balloons().size(), 0);
    QCOMPARE(f.home.host.pShowBalloons, false);
    // The widget, the host setting and the wizard's state must all agree that balloons are off.
    QCOMPARE(f.wizard->state().value("chkBalloons"), 0);
    f.enter("cmdGetFile");
    QCOMPARE(f.balloons().size(), 0);

    // Balloons are switched on again so that the disabled button is the only reason left for
    // showing none.
    box->click();
    f.get("cmdGetFile")->setEnabled(false);
    f.enter("cmdGetFile");
    QCOMPARE(f.balloons().size(), 0);
}

// The balloon has the size of its class: the texts the program ships must fit it.
void ScreenHelpTest::everyShippedBalloonTextFitsTheBalloon() {
    TempHome home;
    loadProgramHelp(home.host.programFolder, Shipped);
    QWidget screen;
    helpballoontl balloon(&screen);
    auto* text = balloon.findChild<QLabel*>(QStringLiteral("balloontxt"));
    QVERIFY(text);
    MessageStore store(home.host.programFolder);
    for (const char* code : {"BL419S0102", "BL419S0103", "BL419S0104", "BL419S0105", "BL419S0106",
                             "BL419S0107", "BL419S0108", "BLBALLOONS", "BLOPTIONS", "BLBS000S01"}) {
        balloon.setText(store.find(code)->mesage);
        QVERIFY2(text->heightForWidth(text->width()) <= text->height(), code);
    }
}

void ScreenHelpTest::bothPicturesOfTheClassLibrary() {
    QWidget screen;
    helpballoontl tl(&screen);
    helpballoonbl bl(&screen);
    QCOMPARE(tl.size(), helpballoontl::classSize());
    QCOMPARE(tl.tailTip(), QPoint(0, 0));
    QCOMPARE(bl.tailTip(), QPoint(0, bl.height()));
    // Cut to its shape, so that no window system draws its corners black: the corner across
    // from the tail is outside the balloon, its middle inside.
    QVERIFY(!tl.mask().contains(QPoint(tl.width() - 2, 1)));
    QVERIFY(tl.mask().contains(tl.rect().center()));
    tl.turn(Qt::Horizontal | Qt::Vertical);
    QCOMPARE(tl.tailTip(), QPoint(tl.width(), tl.height()));
    QVERIFY(!tl.mask().contains(QPoint(1, tl.height() - 2)));
    QVERIFY(tl.mask().contains(tl.rect().center()));
    bl.turn(Qt::Vertical);
    QVERIFY(bl.tailAtTop());
    for (auto* b : {&tl, static_cast<helpballoontl*>(&bl)}) {
        QVERIFY(b->findChild<QWidget*>(QStringLiteral("Image1")));
        QVERIFY(b->findChild<QWidget*>(QStringLiteral("Shape1")));
    }
}

// F1 opens the page the screen's User Guide link opens, wherever the focus is on the screen.
void ScreenHelpTest::f1OpensTheScreensUserGuidePage() {
    HelpScreenFixture f;
    QTest::keyClick(f.get("lookuptxt"), Qt::Key_F1);
    const QUrl page = QUrl::fromLocalFile(QFileInfo(Shipped + "/guide/UG419S0101.html").canonicalFilePath());
    QCOMPARE(f.dialogs.links, std::vector<QUrl>{page});
}

void ScreenHelpTest::theUserGuideLinkOpensThePageAndHasItsMenu() {
    HelpScreenFixture f;
    auto* link = f.get<QLabel>("UGlink");
    QCOMPARE(link->text(), QStringLiteral("User Guide (for this screen)"));
    QTest::mouseClick(link, Qt::LeftButton);
    const QUrl page = QUrl::fromLocalFile(QFileInfo(Shipped + "/guide/UG419S0101.html").canonicalFilePath());
    QCOMPARE(f.dialogs.links, std::vector<QUrl>{page});
    QCOMPARE(f.dialogs.messages.size(), size_t(0));

    // No navigator: the options line waits for one.
    QCOMPARE(rightClick(link),
             (QStringList{"&User Guide-Online", "-", "&User Guide-Local", "-", "&User Guide Options"}));
    // The on-line guide is not set on this installation: its line is disabled and says why.
    bool onlineEnabled = true;
    QString onlineTip;
    rightClick(link, [&](QMenu& menu) {
        onlineEnabled = menu.actions().at(0)->isEnabled();
        onlineTip = menu.actions().at(0)->toolTip();
        QVERIFY(menu.toolTipsVisible());
    });
    QVERIFY(!onlineEnabled);
    QCOMPARE(onlineTip, QStringLiteral("No address of the on-line User Guide is set on this installation "
                                       "(ugRemPath in host.ini)"));
    QCOMPARE(f.dialogs.links.size(), size_t(1));
    QCOMPARE(f.dialogs.messages.size(), size_t(0));

    QCOMPARE(rightClick(f.get("chkBalloons"), [](QMenu& menu) { menu.actions().at(1)->trigger(); }),
             (QStringList{"&User Guide-Online", "&User Guide-Local"}));
    QUrl balloons = QUrl::fromLocalFile(QFileInfo(Shipped + "/guide/UG419S0101.html").canonicalFilePath());
    balloons.setFragment(QStringLiteral("balloons"));
    QCOMPARE(f.dialogs.links.back(), balloons);
}

void ScreenHelpTest::theOptionsLineOpensTheOptionsScreen() {
    HelpScreenFixture f;
    QtDialogs dialogs(f.screen.get());
    QtNavigator navigator(dialogs, screenTable());
    // The navigator has to be attached to the main window before the menu is used, as the options
    // line depends on it.
    FormWindow::setNavigatorOf(f.screen.get(), navigator);
    rightClick(f.get("UGlink"), [](QMenu& menu) { menu.actions().at(4)->trigger(); });
    BS100S04* options = nullptr;
    // Repeats the search until the screen appears below the main window. The assignment inside the
    // condition keeps the pointer for the checks that follow.
    QTRY_VERIFY((options = f.screen->findChild<BS100S04*>(QStringLiteral("BS100S04"))) != nullptr);
    QVERIFY(options->isVisible());
    QCOMPARE(options->windowTitle(), QStringLiteral("BS100S04 - User Guide Options"));
    QCOMPARE(f.wizard->offdoing, QStringLiteral("UGOPTS"));
    // Closed here, while the navigator and the wizard it was opened from still exist.
    options->close();
}

void ScreenHelpTest::helpMessageScreen() {
    HelpScreenFixture f;
    f.wizard->database().exec("INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'En attente')");
    HelpMessage model(f.wizard->session(), f.wizard->screenServices(), QStringLiteral("BS419S0204"));
    model.open();
    BS000S01 window(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("BS000S01"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Help Message  -  BS000S01"));
    QVERIFY(!window.isModal());
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    auto* text = f.get<QTextBrowser>(&window, "Mesage");
    QVERIFY(text->isReadOnly());
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("Clear All\n\nMarks every transaction")));
    QCOMPARE(f.get<QPushButton>(&window, "cmdClose")->text(), QStringLiteral("Close"));
    QCOMPARE(f.get<QPushButton>(&window, "cmdPRINT")->text(), QStringLiteral("Print"));
    QCOMPARE(f.get<QLabel>(&window, "UGlink")->text(),
             QStringLiteral("User Guide (Screenshots with examples)"));
    for (const char* hidden : {"masterEdit", "UGremURL", "mkLink", "SaveLink", "cmdClose2"})
        QVERIFY2(!f.get(&window, hidden)->isVisibleTo(&window), hidden);
    QVERIFY(f.get(&window, "FLAG")->isVisibleTo(&window));  // a fresh host.ini shows the shipped flags
    for (const QString& name : model.state().names())
        QVERIFY2(window.findChild<QWidget*>(name), qPrintable(name));

    // Its link's balloon sits above the link, left-aligned with it, and a click takes it away.
    auto* link = f.get(&window, "UGlink");
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(link, &enter);
    auto* balloon = window.findChild<helpballoontl*>(QStringLiteral("KVimg"));
    QVERIFY(balloon);
    QCOMPARE(balloon->pos() + QPoint(0, balloon->height()), link->mapToGlobal(QPoint(0, 0)));
    grab(window, QStringLiteral("bs419_BS000S01.png"));
    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(!window.findChild<helpballoontl*>(QStringLiteral("KVimg")));
    QUrl page = QUrl::fromLocalFile(QFileInfo(Shipped + "/guide/UG419S0201.html").canonicalFilePath());
    page.setFragment(QStringLiteral("clearall"));
    QCOMPARE(f.dialogs.links, std::vector<QUrl>{page});

    QTest::mouseClick(f.get(&window, "cmdPRINT"), Qt::LeftButton);
    QCOMPARE(f.dialogs.printed.size(), size_t(1));
    QCOMPARE(f.dialogs.printed[0].text, text->toPlainText());
    QTest::mouseClick(f.get(&window, "cmdClose"), Qt::LeftButton);
    QVERIFY(model.isClosed());
    QTRY_VERIFY(!window.isVisible());
}

void ScreenHelpTest::helpMessageScreenForAMaintainer() {
    HelpScreenFixture f;
    f.home.host.meridoguy = true;
    f.wizard->database().exec("INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'En attente')");
    auto model = std::make_unique<HelpMessage>(f.wizard->session(), f.wizard->screenServices(),
                                               QStringLiteral("BS419S0204"));
    model->open();
    auto* window = new BS000S01(*model);
    QPointer<BS000S01> alive(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Help Message  -  BS000S01    BS419S0204"));
    auto* text = f.get<QTextBrowser>(window, "Mesage");
    QVERIFY(!text->isReadOnly());
    for (const char* shown : {"masterEdit", "UGremURL", "SaveLink", "cmdClose2"})
        QVERIFY2(f.get(window, shown)->isVisibleTo(window), shown);
    QVERIFY(!f.get(window, "cmdClose")->isVisibleTo(window));
    QCOMPARE(f.get<QLineEdit>(window, "UGremURL")->text(), QStringLiteral("UG419S0201.html#clearall"));
    grab(*window, QStringLiteral("bs419_BS000S01_maintainer.png"));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Written anew"));
    QTest::mouseClick(f.get(window, "masterEdit"), Qt::LeftButton);
    QVERIFY(model->isClosed());
    QCOMPARE(MessageStore(f.home.host.programFolder).find(QStringLiteral("BS419S0204"))->mesage,
             QStringLiteral("Written anew"));
    QCOMPARE(MessageStore(f.home.host.programFolder).find(QStringLiteral("BS419S0204"))->omesage,
             QStringLiteral("En attente"));
    model.reset();  // the window goes with its model
    QVERIFY(!alive);
}

void ScreenHelpTest::guideOptionsScreen() {
    HelpScreenFixture f;
    f.home.host.puUserGuid = QStringLiteral("L");
    GuideOptions model(f.wizard->session(), f.wizard->screenServices(), f.wizard->navigator());
    model.open();
    BS100S04 window(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("BS100S04"));
    QCOMPARE(window.windowTitle(), QStringLiteral("BS100S04 - User Guide Options"));
    QVERIFY(!window.isModal());
    const std::pair<const char*, const char*> texts[] = {
        {"lblTitle", "Tallivar User Guide Options"},
        {"lblAlways", "Always use this setting when I click User Guide links"},
        {"lblLocation", "User Guide location on my Computer"},
        {"OG1_1", "Open the on-line User Guide"},
        {"OG1_2", "Open the User Guide on my computer"},
        {"cmdChange", "Save this setting"},
        {"GetUGdir", "Get a folder"},
        {"cmdChangeLUG", "Save this Location"},
        {"lblUGRem", "User Guide - about User Guides (on-line)"},
        {"lblUGloc", "User Guide - about User Guides (on my computer)"},
        {"cmdHELP", "HELP"},
        {"cmdHelp2", "HELP"},
        {"cmdCancel", "Cancel"},
    };
    for (const auto& [name, caption] : texts) {
        QWidget* w = f.get(&window, QLatin1String(name));
        const QString shown = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                       : static_cast<QAbstractButton*>(w)->text();
        QCOMPARE(shown, QLatin1String(caption));
    }
    QVERIFY(f.get<QRadioButton>(&window, "OG1_2")->isChecked());
    QCOMPARE(f.get<QLineEdit>(&window, "UGpath")->text(), Shipped + "/guide");
    QVERIFY(f.get<QLineEdit>(&window, "UGpath")->isReadOnly());
    QVERIFY(!f.get(&window, "cmdChangeLUG")->isEnabled());
    QVERIFY(!f.get(&window, "hypUG")->isVisibleTo(&window));
    for (const QString& name : model.state().names())
        QVERIFY2(window.findChild<QWidget*>(name), qPrintable(name));
    grab(window, QStringLiteral("bs419_BS100S04.png"));

    QTest::mouseClick(f.get<QLabel>(&window, "lblUGloc"), Qt::LeftButton);
    QUrl local = QUrl::fromLocalFile(QFileInfo(Shipped + "/guide/UG100S0401.html").canonicalFilePath());
    local.setFragment(QStringLiteral("local"));
    QCOMPARE(f.dialogs.links, std::vector<QUrl>{local});

    f.get<QRadioButton>(&window, "OG1_1")->click();
    QTest::mouseClick(f.get(&window, "cmdChange"), Qt::LeftButton);
    QCOMPARE(f.home.host.puUserGuid, QStringLiteral("R"));
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("Your preferences have been saved"));
    QVERIFY(model.isClosed());
    QTRY_VERIFY(!window.isVisible());
}

// The application object must exist before any widget is made, and it outlives the test object
// declared after it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ScreenHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_help_test.moc"
