#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "models/bypass_confirmation.h"
#include "models/import_wizard.h"
#include "screens/bs419s07.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

const QString Text =
    QStringLiteral("Appending adds a further file.\nRead more at https://tallivar.example/append");

struct BypassScreenFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<BypassConfirmation> model;
    std::unique_ptr<BS419S07> screen;

    // `before` prepares the host and the program folder before the session opens.
    explicit BypassScreenFixture(bool maintainer = false, const std::function<void(Host&)>& before = {}) {
        home.host.meridoguy = maintainer;
        home.host.puShowflag = true;
        home.host.eflag = 1;
        home.host.oflag = 2;
        if (before) before(home.host);
        wizard = openWizard(home.host, dialogs);
        Database& store = wizard->database();  // the program folder's, the core data folder here
        store.exec("INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'Pending')");
        Statement add = store.prepare(
            "INSERT INTO messages (callcode, altlangno, mesage, omesage) VALUES ('BS419S0702', 1, ?1, "
            "'Anders')");
        add.bind(1, Text);
        add.step();
        model = std::make_unique<BypassConfirmation>(wizard->session(), wizard->screenServices(),
                                                     QStringLiteral("BS419S0702"));
        model->open();
        screen = std::make_unique<BS419S07>(*model);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    void click(const QString& name) const { QTest::mouseClick(get(name), Qt::LeftButton); }
};

}  // namespace

class BS419S07Test : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNamesAndTexts();
    void maintainerModeMakesTheMessageEditable();
    void theFlagSwitchesTheMessage();
    void confirmingClosesTheScreen();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S07Test::controlsCarryTheirNamesAndTexts() {
    BypassScreenFixture f;
    QCOMPARE(f.screen->objectName(), QStringLiteral("BS419S07"));
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("BS419S07 - Allow bypass"));
    QVERIFY(f.screen->isModal());
    QCOMPARE(f.get<QLabel>("lblFormHead1")->text(), QStringLiteral("Confirm your action"));
    QCOMPARE(f.get<QLabel>("lblFormHead2")->text(),
             QStringLiteral("Allow another set of transactions to be added to selected Account"));
    auto* text = f.get<QTextBrowser>("Mesage");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), Text);
    QVERIFY(text->toHtml().contains(QStringLiteral("href=\"https://tallivar.example/append\"")));
    // A link is followed through the Dialogs port, and only to a web page or a mail address.
    QVERIFY(!text->openLinks());
    emit text->anchorClicked(QUrl(QStringLiteral("https://tallivar.example/append")));
    emit text->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    QCOMPARE(f.dialogs.links, (std::vector<QUrl>{QUrl(QStringLiteral("https://tallivar.example/append"))}));
    QCOMPARE(
        f.dialogs.texts(),
        QStringList{
            "Cannot show Web Page\n\nERROR reference: links of this kind are not opened: file:///etc/passwd\n"
            "Please report this error to support@tallivar.example quoting the error reference"});
    QCOMPARE(f.get<QRadioButton>("OG1_1")->text(), QStringLiteral("I wish to allow this action"));
    QCOMPARE(f.get<QRadioButton>("OG1_2")->text(), QStringLiteral("I wish to Cancel this action"));
    QVERIFY(f.get<QRadioButton>("OG1_2")->isChecked());
    QCOMPARE(f.get<QPushButton>("cmdGoOn")->text(), QStringLiteral("Bypass warning messages"));
    QVERIFY(!f.get("cmdGoOn")->isEnabled());
    QCOMPARE(f.get<QPushButton>("cmdCancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(f.get("FLAG")->isVisibleTo(f.screen.get()));
    for (const QString& name : f.model->state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));
}

void BS419S07Test::maintainerModeMakesTheMessageEditable() {
    BypassScreenFixture f(true);
    // In maintainer mode the title gains the message code after four spaces, here BS419S0702.
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("BS419S07 - Allow bypass    BS419S0702"));
    auto* text = f.get<QTextBrowser>("Mesage");
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->toPlainText(), Text);
}

void BS419S07Test::theFlagSwitchesTheMessage() {
    BypassScreenFixture f;
    f.click("FLAG");
    QCOMPARE(f.get<QTextBrowser>("Mesage")->toPlainText(), QStringLiteral("Anders"));
    // The second click must bring the first text back, which shows that the flag toggles and does
    // not merely switch once.
    f.click("FLAG");
    QCOMPARE(f.get<QTextBrowser>("Mesage")->toPlainText(), Text);
}

void BS419S07Test::confirmingClosesTheScreen() {
    BypassScreenFixture f;
    // Cancel is preselected, so the confirming button stays disabled until this option is chosen.
    f.click("OG1_1");
    QVERIFY(f.get("cmdGoOn")->isEnabled());
    f.click("cmdGoOn");
    // The answer is read from the model after the screen has gone; the dialog result must agree
    // with it.
    QVERIFY(f.model->goAddMore());
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.screen->result(), int(QDialog::Accepted));
}

void BS419S07Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

// The bypass confirmation takes the ZAP confirmation's geometry and captions.
void BS419S07Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    const ProtocolCase c{"BS419S06", "cmdCancel", "Cancel", flags};
    // The preparation goes in through `before` because the constructor already opens the wizard
    // and shows the screen; afterwards it would come too late.
    BypassScreenFixture f(false, [&](Host& host) { prepareProtocol(host, c); });
    // The title is this screen's own, while the case and the translated captions are looked up
    // under BS419S06.
    expectProtocolRan(*f.screen, f.home.host, c, "BS419S07 - Allow bypass", translated("BS419S06"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S07Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s07_test.moc"
