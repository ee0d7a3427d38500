#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "models/import_wizard.h"
#include "models/zap_confirmation.h"
#include "screens/bs419s06.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "screens/screen_table.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

struct ZapScreenFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard = openWizard(home.host, dialogs);
    ZapConfirmation model{wizard->session(), wizard->screenServices()};
    std::unique_ptr<BS419S06> screen;

    // Must run before get() or click(), which search inside the screen.
    void show() {
        screen = std::make_unique<BS419S06>(model);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The search matches type and object name together, so a control of another type counts as
    // missing. qFatal ends the run, so callers can use the pointer unchecked.
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    void click(const QString& name) const { QTest::mouseClick(get(name), Qt::LeftButton); }
};

}  // namespace

class BS419S06Test : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNamesAndTexts();
    void onlyTheDeleteOptionEnablesDelete();
    void endsWithoutConfirming_data();
    void endsWithoutConfirming();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S06Test::controlsCarryTheirNamesAndTexts() {
    ZapScreenFixture f;
    f.show();
    QCOMPARE(f.screen->objectName(), QStringLiteral("BS419S06"));
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("BS419S06 - ZAP all data"));
    QVERIFY(f.screen->isModal());
    const QList<std::pair<QString, QString>> labels = {
        {"lblFormHead1", "Confirm your action"},
        {"lblFormHead2", "ALL data will be deleted from this database"},
        {"lblDataSource", "Data Source: Core data folder"},
        {"lblSafetyCopy",
         "Before anything is deleted, a safety copy of the database is made beside it, "
         "as tallivar-before-zap-YYYYMMDD-HHMMSS.db"}};
    for (const auto& [name, text] : labels) QCOMPARE(f.get<QLabel>(name)->text(), text);
    QVERIFY(f.get("OG1"));
    QCOMPARE(f.get<QRadioButton>("OG1_1")->text(),
             QStringLiteral("I wish to delete ALL data  in this database"));
    QCOMPARE(f.get<QRadioButton>("OG1_2")->text(), QStringLiteral("I wish to Cancel this action"));
    QVERIFY(f.get<QRadioButton>("OG1_2")->isChecked());
    QCOMPARE(f.get<QPushButton>("cmdGoOn")->text(), QStringLiteral("Delete ALL data"));
    QVERIFY(!f.get("cmdGoOn")->isEnabled());
    QCOMPARE(f.get<QPushButton>("cmdCancel")->text(), QStringLiteral("Cancel"));
    for (const QString& name : f.model.state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));
}

void BS419S06Test::onlyTheDeleteOptionEnablesDelete() {
    ZapScreenFixture f;
    f.show();
    f.click("OG1_1");
    QVERIFY(f.get("cmdGoOn")->isEnabled());
    f.click("OG1_2");
    QVERIFY(!f.get("cmdGoOn")->isEnabled());
    // The option must be chosen again, because the previous click left Cancel selected and a
    // disabled button ignores the mouse.
    f.click("OG1_1");
    f.click("cmdGoOn");
    QVERIFY(f.model.goZap());
    QVERIFY(f.model.isClosed());
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.screen->result(), int(QDialog::Accepted));
}

void BS419S06Test::endsWithoutConfirming_data() {
    QTest::addColumn<QString>("how");
    // This value doubles as the object name of the button to click; the other two only select a
    // branch.
    QTest::newRow("Cancel") << "cmdCancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
}

// The navigator shows the screen modally and returns once it has ended, nothing confirmed.
void BS419S06Test::endsWithoutConfirming() {
    QFETCH(QString, how);
    ZapScreenFixture f;
    QtDialogs qt;
    QtNavigator navigator(qt, screenTable());
    bool wasOpen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* window = qobject_cast<BS419S06*>(QApplication::activeModalWidget());
        wasOpen = window != nullptr;
        if (!window) return;
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("OG1_1")), Qt::LeftButton);
        if (how == QLatin1String("cmdCancel"))
            QTest::mouseClick(window->findChild<QWidget*>(how), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
    });
    QTimer::singleShot(5000, qApp, [] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            window->done(QDialog::Rejected);
    });
    navigator.open(f.model);
    QVERIFY(wasOpen);
    QVERIFY(f.model.isClosed());
    QVERIFY(!f.model.goZap());
    QVERIFY(!QApplication::activeModalWidget());
}

void BS419S06Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

void BS419S06Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    ZapScreenFixture f;
    const ProtocolCase c{"BS419S06", "cmdCancel", "Cancel", flags};
    // The host is prepared before show(), so its settings are in place when the screen is built.
    prepareProtocol(f.home.host, c);
    f.show();
    expectProtocolRan(*f.screen, f.home.host, c, "BS419S06 - ZAP all data", translated("BS419S06"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S06Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s06_test.moc"
