#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "models/start_screen.h"
#include "screens/bs419s00.h"
#include "services/screen_services.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

// The start screen shown on a fresh program folder, with puQIFfiletype as an earlier use of
// the program in the host's run may have left it.
struct StartFixture {
    // The order is needed: the model is built on home.host and the screen on the model, and
    // destruction runs the other way, screen first.
    TempHome home;
    std::unique_ptr<StartScreen> model;
    std::unique_ptr<BS419S00> screen;

    explicit StartFixture(std::optional<int> leftByEarlierUse) {
        // Has to be set before the model is built, because its constructor already turns an absent
        // value into 0.
        home.host.puQIFfiletype = leftByEarlierUse;
        model = std::make_unique<StartScreen>(home.host);
        screen = std::make_unique<BS419S00>(*model);
        screen->show();
        // Clicks and keys are sent to a real window, so the tests wait until it is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // Finds a control by type and object name. A missing one ends the run through qFatal, so
    // callers can use the pointer without a check.
    template <class W>
    W* get(const char* name) const {
        W* w = screen->findChild<W*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QRadioButton* option(int n) const { return get<QRadioButton>(n == 1 ? "OG1_1" : "OG1_2"); }
    QPushButton* go() const { return get<QPushButton>("cmdGo"); }
};

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// one named without it.
class BS419S00Test : public QObject {
    Q_OBJECT
private slots:
    void firstUseSelectsNothingUntilTheSourceIsClicked();
    void laterUsePreselectsTheLastSource_data();
    void laterUsePreselectsTheLastSource();
    void continueStoresTheChoiceAndOpensTheMainScreen_data();
    void continueStoresTheChoiceAndOpensTheMainScreen();
    void cancelOpensNothingAndKeepsTheSource_data();
    void cancelOpensNothingAndKeepsTheSource();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S00Test::firstUseSelectsNothingUntilTheSourceIsClicked() {
    StartFixture f(std::nullopt);
    QCOMPARE(f.screen->windowTitle(),
             QStringLiteral("Importing data from a QIF file- BS419S00   Prog.Version:-  61"));
    QCOMPARE(f.get<QLabel>("lblformhead1")->text(),
             QStringLiteral("Have you extracted a QIF file from Quicken or MS Money?"));
    QCOMPARE(f.get<QLabel>("Label1")->text(), QStringLiteral("If No, click Cancel"));
    QCOMPARE(f.get<QLabel>("Label3")->text(), QStringLiteral("If yes, choose an option below"));
    QCOMPARE(f.get<QLabel>("lblformhead2")->text(), QStringLiteral("My QIF files were:"));
    QCOMPARE(f.option(1)->text(), QStringLiteral("Exported from Quicken"));
    QCOMPARE(f.option(2)->text(), QStringLiteral("Exported from MS Money"));
    QCOMPARE(f.go()->text(), QStringLiteral("Continue"));
    QCOMPARE(f.get<QPushButton>("cmdcancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(!f.get<QLabel>("FLAG")->isVisibleTo(f.screen.get()));
    QVERIFY(f.screen->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(f.screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QCOMPARE(f.home.host.puQIFfiletype, std::optional<int>(0));
    QVERIFY(!f.option(1)->isChecked());
    QVERIFY(!f.option(2)->isChecked());
    QVERIFY(!f.go()->isEnabled());

    QTest::mouseClick(f.option(1), Qt::LeftButton);
    QVERIFY(f.option(1)->isChecked());
    QCOMPARE(f.model->state().value("OG1"), 1);
    QVERIFY(f.go()->isEnabled());
    QCOMPARE(f.home.host.puQIFfiletype, std::optional<int>(0));  // recorded only by Continue
}

void BS419S00Test::laterUsePreselectsTheLastSource_data() {
    QTest::addColumn<int>("left");
    QTest::newRow("Quicken") << 1;
    QTest::newRow("MS Money") << 2;
}

void BS419S00Test::laterUsePreselectsTheLastSource() {
    QFETCH(int, left);
    StartFixture f(left);
    QCOMPARE(f.option(left)->isChecked(), true);
    // 3 - left is the other option: 1 gives 2 and 2 gives 1.
    QCOMPARE(f.option(3 - left)->isChecked(), false);
    QVERIFY(f.go()->isEnabled());
}

void BS419S00Test::continueStoresTheChoiceAndOpensTheMainScreen_data() {
    QTest::addColumn<bool>("byEnterKey");
    QTest::newRow("Continue clicked") << false;
    QTest::newRow("Enter on the option (Continue is the default)") << true;
}

void BS419S00Test::continueStoresTheChoiceAndOpensTheMainScreen() {
    QFETCH(bool, byEnterKey);
    // Starts with source 1 and clicks 2, so finding 2 in the host afterwards proves that the
    // choice was stored and not just left over.
    StartFixture f(1);
    // The spy has to be connected before the click, or it would miss the signal.
    QSignalSpy continued(f.screen.get(), &BS419S00::continued);
    QTest::mouseClick(f.option(2), Qt::LeftButton);
    if (byEnterKey)
        QTest::keyClick(f.option(2), Qt::Key_Return);
    else
        QTest::mouseClick(f.go(), Qt::LeftButton);
    // The host changes at this point, not when the option was clicked.
    QCOMPARE(f.home.host.puQIFfiletype, std::optional<int>(2));
    QCOMPARE(continued.count(), 1);
    QVERIFY(f.model->outcome() == StartScreen::Outcome::OpenMainScreen);
    QVERIFY(!f.screen->isVisible());
}

void BS419S00Test::cancelOpensNothingAndKeepsTheSource_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel clicked") << "Cancel";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Esc") << "Esc";
}

void BS419S00Test::cancelOpensNothingAndKeepsTheSource() {
    QFETCH(QString, how);
    StartFixture f(1);
    QSignalSpy continued(f.screen.get(), &BS419S00::continued);
    QTest::mouseClick(f.option(2), Qt::LeftButton);
    if (how == QLatin1String("close box"))
        f.screen->close();
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(f.option(2), Qt::Key_Escape);
    else
        QTest::mouseClick(f.get<QPushButton>("cmdcancel"), Qt::LeftButton);
    QCOMPARE(f.home.host.puQIFfiletype, std::optional<int>(1));
    QCOMPARE(continued.count(), 0);
    QVERIFY(f.model->outcome() == StartScreen::Outcome::Cancelled);
    QVERIFY(!f.screen->isVisible());
}

void BS419S00Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

// Stored geometry, flag and captions on the start screen, which runs before the session.
void BS419S00Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    TempHome home;
    RecordingDialogs dialogs;
    ScreenServices services(home.host, dialogs);
    const ProtocolCase c{"BS419S00", "cmdGo", "Continue", flags};
    // The host has to be prepared before the model and the screen are built and shown, since they
    // take their settings from it.
    prepareProtocol(home.host, c);
    StartScreen model(home.host);
    // The services are an optional second argument; StartFixture leaves them out, which is why
    // this test builds its own objects.
    BS419S00 screen(model, &services);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    expectProtocolRan(screen, home.host, c, "Importing data from a QIF file- BS419S00   Prog.Version:-  61",
                      translated("BS419S00"));
}

// Supplies main() with an application object. The .moc file is included below because a class with
// Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(BS419S00Test)
#include "bs419s00_test.moc"
