#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "data/bookkeeping.h"
#include "models/import_wizard.h"
#include "models/split_view.h"
#include "screens/bs419s03.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

constexpr int Checking = 7;

// The split view of a debit of 57.50 split into 70.00 and a refund of 12.50.
struct SplitFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<SplitView> model;
    // Turns null when the window is deleted, which the tests use to see that it has gone.
    QPointer<BS419S03> screen;

    // `before` prepares the host and the program folder before the session opens.
    explicit SplitFixture(const std::function<void(Host&)>& before = {}) {
        if (before) before(home.host);
        wizard = openWizard(home.host, dialogs);
        Bank account;
        account.bankno = Checking;
        account.bank_desc = QStringLiteral("Checking");
        wizard->bookkeeping().add(account);
        wizard->run().bankno = Checking;
        StagedTransactions& staged = wizard->workspace().staged;
        staged.add(NewTran{.transno = 1, .paidto = "Grocer", .AMOUNT = Money::fromCents(5750), .xType = "D"});
        staged.add(NewElt{.transno = 1,
                          .catcd = "Groceries",
                          .paidto = "Grocer",
                          .AMOUNT = Money::fromCents(7000),
                          .spenton = "Food"});
        staged.add(NewElt{.transno = 1,
                          .catcd = "Refunds",
                          .paidto = "Grocer",
                          .AMOUNT = Money::fromCents(-1250),
                          .spenton = "Bottle deposit"});
        model = std::make_unique<SplitView>(wizard->session(), wizard->screenServices(), 1);
        model->open();
        screen = new BS419S03(*model);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.data()));
    }
    ~SplitFixture() { delete screen.data(); }
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
};

}  // namespace

class BS419S03Test : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheModel();
    void closeEndsTheModel();
    void theWindowGoesWithItsModel();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S03Test::openingShowsTheModel() {
    SplitFixture f;
    QCOMPARE(f.screen->objectName(), QStringLiteral("BS419S03"));
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("View  Transaction elements- BS419S03"));
    QVERIFY(!f.screen->isModal());
    for (const char* name : {"BankDesc", "ELTSx", "lblcolHeader", "totamount", "ESCAPE"})
        QVERIFY2(f.screen->findChild<QWidget*>(QLatin1String(name)), name);
    for (const QString& name : f.model->state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));

    QCOMPARE(f.get<QLineEdit>("BankDesc")->text(), QStringLiteral("Checking"));
    QCOMPARE(f.get<QLabel>("lblHeading")->text(),
             QStringLiteral("This screen will show split items in a transaction if they exist"));
    QCOMPARE(f.get<QLabel>("lblcolHeader")->text(), splitColumnHeading());
    QCOMPARE(f.get<QLabel>("lblTotal")->text(), QStringLiteral("Total of all split items"));
    QCOMPARE(f.get<QLineEdit>("totamount")->text(), QStringLiteral("57.50"));
    QVERIFY(f.get<QLineEdit>("totamount")->isReadOnly());
    QCOMPARE(f.get<QPushButton>("ESCAPE")->text(), QStringLiteral("Close"));

    auto* list = f.get<QListWidget>("ELTSx");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), f.model->props().ELTS[0].text);
    QCOMPARE(list->item(1)->text(), f.model->props().ELTS[1].text);
    // The window opens wide enough for a whole row.
    QVERIFY(list->viewport()->width() >= list->fontMetrics().horizontalAdvance(list->item(0)->text()));
}

void BS419S03Test::closeEndsTheModel() {
    SplitFixture f;
    QTest::mouseClick(f.get("ESCAPE"), Qt::LeftButton);
    QVERIFY(f.model->isClosed());
    // A window with WA_DeleteOnClose is deleted later from the event loop, so the pointer is
    // polled instead of tested once.
    QTRY_VERIFY(!f.screen);  // closed and deleted
    QCOMPARE(f.dialogs.messages.size(), size_t(0));
}

void BS419S03Test::theWindowGoesWithItsModel() {
    SplitFixture f;
    f.model.reset();
    // No waiting here: the window must be gone by the time the model's destructor has finished.
    QVERIFY(!f.screen);
}

void BS419S03Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

void BS419S03Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    const ProtocolCase c{"BS419S03", "ESCAPE", "Close", flags};
    SplitFixture f([&](Host& host) { prepareProtocol(host, c); });
    expectProtocolRan(*f.screen, f.home.host, c, "View  Transaction elements- BS419S03",
                      translated("BS419S03"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S03Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s03_test.moc"
