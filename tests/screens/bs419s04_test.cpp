#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "data/bookkeeping.h"
#include "models/import_wizard.h"
#include "models/opening_balance_editor.h"
#include "screens/bs419s04.h"
#include "screens/kit/state_mirror.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

constexpr int Checking = 7;

// The editor over one staged row, the row beginning at line 2 of a small QIF file.
struct EditorFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<OpeningBalanceEditor> model;
    std::unique_ptr<BS419S04> screen;
    qint64 recno = 0;

    // `before` prepares the host and the program folder before the session opens.
    explicit EditorFixture(NewTran row, int seq, const std::function<void(Host&)>& before = {}) {
        if (before) before(home.host);
        wizard = openWizard(home.host, dialogs);
        Bank account;
        account.bankno = Checking;
        account.bank_desc = QStringLiteral("Checking");
        wizard->bookkeeping().add(account);
        wizard->run().bankno = Checking;
        wizard->session().setQifdata(
            QifLines::fromBytes("!Type:Bank\nD01/02/2005\nT25.00\nPOpening Balance\n^\n"));
        row.transno = 1;
        row.beginrec = 2;
        recno = wizard->workspace().staged.add(row);
        model = std::make_unique<OpeningBalanceEditor>(wizard->session(), wizard->screenServices(), recno,
                                                       seq, false);
        model->open();
        screen = std::make_unique<BS419S04>(*model);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    bool shown(const QString& name) const { return get(name)->isVisibleTo(screen.get()); }
    QStringList enabledOptions() const {
        QStringList out;
        for (QAbstractButton* b : optionButtons(get("OG"))->buttons())
            if (b->isEnabled()) out << b->objectName();
        return out;
    }
    NewTran staged() const { return *wizard->workspace().staged.transaction(recno); }
};

NewTran furtherOpeningBalance() {
    return NewTran{.paidto = "Opening Balance",
                   .AMOUNT = Money::fromCents(2500),
                   .cheqdt = QDate(2005, 1, 2),
                   .xType = "C",
                   .opngbalrec = true,
                   .delflag = "P"};
}

NewTran transaction() {
    return NewTran{.paidto = "Shop",
                   .AMOUNT = Money::fromCents(100),
                   .cheqdt = QDate(2005, 1, 3),
                   .cleared = "X",
                   .xType = "D"};
}

}  // namespace

class BS419S04Test : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheModel();
    void aTransactionHidesTheOpeningBalanceHeading();
    void optionOneShowsTheClearedBoxAndApplyWrites();
    void closeChangesNothing();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S04Test::openingShowsTheModel() {
    EditorFixture f(furtherOpeningBalance(), 2);
    QCOMPARE(f.screen->objectName(), QStringLiteral("BS419S04"));
    QCOMPARE(f.screen->windowTitle(),
             QStringLiteral("How Import should deal with this Opening Balance - BS419S04"));
    QVERIFY(!f.screen->isModal());  // beside the review screen, which rebuilds on getting the focus back
    for (const char* name :
         {"BankDesc", "LINSx", "lblformhead2", "amount", "OG", "chkCleared", "cmdApply", "ESCAPE"})
        QVERIFY2(f.screen->findChild<QWidget*>(QLatin1String(name)), name);
    for (const QString& name : f.model->state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));

    QCOMPARE(f.get<QLineEdit>("BankDesc")->text(), QStringLiteral("Checking"));
    auto* heading = f.get<QLabel>("lblformhead2");
    QCOMPARE(heading->text(), QStringLiteral("ANOTHER opening balance record"));
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(f.get<QLineEdit>("amount")->text(), QStringLiteral("25.00"));
    QVERIFY(!f.get("amount")->isEnabled());

    QStringList captions;
    for (QAbstractButton* b : optionButtons(f.get("OG"))->buttons()) captions << b->text();
    QCOMPARE(captions, (QStringList{"Add as a transaction", "As Opening Balance in Account profile ",
                                    "Ignore (Recommended if Zero value)", "Add to first opening balance ",
                                    "Problem. Choose an option above"}));
    QCOMPARE(f.enabledOptions(), (QStringList{"OG_1", "OG_3", "OG_4"}));
    QCOMPARE(optionButtons(f.get("OG"))->checkedId(), 4);
    QVERIFY(!f.shown("chkCleared"));

    auto* lines = f.get<QListWidget>("LINSx");
    QStringList shownLines;
    for (int i = 0; i < lines->count(); ++i) shownLines << lines->item(i)->text();
    QCOMPARE(shownLines, (QStringList{"D01/02/2005", "T25.00", "POpening Balance"}));
    QCOMPARE(f.dialogs.messages.size(), size_t(0));
}

void BS419S04Test::aTransactionHidesTheOpeningBalanceHeading() {
    EditorFixture f(transaction(), 0);
    QVERIFY(!f.shown("lblformhead2") && !f.shown("lblAmount") && !f.shown("amount"));
    // Option 4 concerns opening balances and is not offered for an ordinary transaction, which
    // starts on option 1.
    QCOMPARE(f.enabledOptions(), (QStringList{"OG_1", "OG_3"}));
    QCOMPARE(optionButtons(f.get("OG"))->checkedId(), 1);
    QVERIFY(f.shown("chkCleared"));
    QVERIFY(f.get<QCheckBox>("chkCleared")->isChecked());
    // The red of the opening balance heading must not be set here, so the label keeps the window's
    // normal text colour.
    QCOMPARE(f.get<QLabel>("lblformhead2")->palette().color(QPalette::WindowText),
             f.screen->palette().color(QPalette::WindowText));
}

// The person's clicks reach the model: option 1 warns and shows the box, Apply writes and closes.
void BS419S04Test::optionOneShowsTheClearedBoxAndApplyWrites() {
    EditorFixture f(furtherOpeningBalance(), 2);
    QTest::mouseClick(f.get("OG_1"), Qt::LeftButton);
    QCOMPARE(f.model->state().value("OG"), 1);
    QCOMPARE(f.dialogs.texts(),
             QStringList{"Check the setting of the CLEARED checkbox before saving your changes"});
    QVERIFY(f.shown("chkCleared"));
    QVERIFY(!f.get<QCheckBox>("chkCleared")->isChecked());
    QTest::mouseClick(f.get("chkCleared"), Qt::LeftButton);
    QCOMPARE(f.model->state().value("chkCleared"), 1);

    QTest::mouseClick(f.get("cmdApply"), Qt::LeftButton);
    QVERIFY(f.model->isClosed());
    QVERIFY(!f.screen->isVisible());
    const NewTran t = f.staged();
    QCOMPARE(t.cleared, QByteArrayView("X"));
    QCOMPARE(t.delflag, QByteArrayView());
    QVERIFY(!t.opngbalrec);
    QVERIFY(t.wasanOBrec);
}

void BS419S04Test::closeChangesNothing() {
    EditorFixture f(furtherOpeningBalance(), 2);
    QTest::mouseClick(f.get("OG_3"), Qt::LeftButton);
    QCOMPARE(f.model->state().value("OG"), 3);
    QTest::keyClick(f.get("OG_3"), Qt::Key_Escape);
    QVERIFY(f.model->isClosed());
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.staged().delflag, QByteArrayView("P"));
}

void BS419S04Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

void BS419S04Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    const ProtocolCase c{"BS419S04", "cmdApply", "Apply", flags};
    EditorFixture f(furtherOpeningBalance(), 1, [&](Host& host) { prepareProtocol(host, c); });
    expectProtocolRan(*f.screen, f.home.host, c,
                      "How Import should deal with this Opening Balance - BS419S04", translated("BS419S04"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S04Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s04_test.moc"
