#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "import/transactions/review_listing.h"
#include "models/help_message.h"
#include "models/import_wizard.h"
#include "models/review_screen.h"
#include "models/split_view.h"
#include "screens/bs419s02.h"
#include "screens/bs419s03.h"
#include "screens/bs419s04.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "screens/screen_table.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

// Links the account with its statements and staged rows, which all carry this number as their
// bankno.
constexpr int Checking = 7;
// Serves both as the account's laststatno and as the number of its BankStat, and is the value the
// statement number box is expected to open with.
constexpr int LastStatement = 3;

Money cents(qint64 c) { return Money::fromCents(c); }

NewTran openingBalance(qint64 amountCents) {
    return NewTran{.paidto = "Opening Balance",
                   .AMOUNT = cents(amountCents),
                   .cheqdt = QDate(2005, 1, 1),
                   .xType = "C",
                   .opngbalrec = true};
}

NewTran transaction(int day, qint64 amountCents, const char* xtype, const char* paidto) {
    return NewTran{.paidto = paidto,
                   .AMOUNT = cents(amountCents),
                   .cheqdt = QDate(2005, 1, day),
                   .spenton = "Groceries",
                   .xType = xtype};
}

// The tests compare the banners with whole rows, not with parts of them, so each dash and space
// counts.
const QString OpeningBanner =
    QStringLiteral("---------------- BEGIN: OPENING BALANCE RECORDS --------------------------------");
const QString UnclearedBanner =
    QStringLiteral("---------------- BEGIN: UN-CLEARED TRANSACTIONS --------------------------------");

// The review screen over an opened model: an account with its last statement and, unless a
// test stages its own, one opening balance and two transactions that are not cleared.
struct ReviewFixture {
    // The order of these members matters: they are destroyed from last to first, so the screen
    // goes before the model it refers to, and the model before the wizard whose session it was
    // given.
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<ReviewScreen> model;
    std::unique_ptr<BS419S02> screen;

    ReviewFixture() {
        wizard = openWizard(home.host, dialogs);
        Bank account;
        account.bankno = Checking;
        account.bank_desc = QStringLiteral("Checking");
        account.laststatno = LastStatement;
        wizard->bookkeeping().add(account);
        wizard->bookkeeping().add(BankStat{0, Checking, LastStatement, Money(), false, QDate(), QString()});
    }
    void stage(NewTran t) {
        StagedTransactions& staged = wizard->workspace().staged;
        wizard->run().bankno = Checking;
        t.transno = static_cast<int>(staged.transactionCount()) + 1;
        staged.add(t);
    }
    void stageThree() {
        stage(openingBalance(100000));
        stage(transaction(5, 1250, "D", "Baker"));
        stage(transaction(6, 20000, "C", "Salary"));
    }
    // Opens the model and makes the screen over it; the screen is shown unless the test
    // opens it through the navigator.
    void open(bool show = true) {
        if (wizard->workspace().staged.empty()) stageThree();
        model = std::make_unique<ReviewScreen>(wizard->session(), wizard->screenServices(),
                                               wizard->navigator(), false);
        model->open();
        dialogs.clear();
        if (!show) return;
        screen = std::make_unique<BS419S02>(*model);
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
    void click(const QString& name) const { QTest::mouseClick(get(name), Qt::LeftButton); }
    QListView* listing() const { return get<QListView>("XNSx"); }
    QStringList shownRows() const {
        QStringList out;
        const QAbstractItemModel* rows = listing()->model();
        for (int r = 0; r < rows->rowCount(); ++r) out << rows->index(r, 0).data().toString();
        return out;
    }
    QStringList modelRows() const {
        QStringList out;
        for (int i = 0; i < static_cast<int>(model->listing().size()); ++i) out << model->rowText(i);
        return out;
    }
};

}  // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data is
// not a test: it supplies the rows for the slot of the same name, which then runs once for each
// row.
class BS419S02Test : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheModel();
    void helpButtonsOpenTheirMessages();
    void editAndViewDetailsOpenTheirScreens();
    void choicesReachTheModel();
    void clearAll_data();
    void clearAll();
    void importPostsAndCloses();
    void widestRowCanBeScrolledIntoView();
    void reviewRunsUntilTheScreenEnds_data();
    void reviewRunsUntilTheScreenEnds();
    void unreconcileHasItsMenuAndRuns();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
    void aMaximisedScreenSavesItsNormalGeometry();
    void theScreenOpenedOverItClosesWhenItHasTheFocusBack();
};

void BS419S02Test::openingShowsTheModel() {
    ReviewFixture f;
    f.home.host.pu419S02A = 0;
    f.open();
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("Import Transactions from a QIF file- BS419S02"));
    for (const QString& name : f.model->state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));

    const QStringList buttons = {"cmdProcess",    "cmdViewQIF",  "cmdViewCats", "cmdShowErrs",  "cmdClearAll",
                                 "cmdClrAllHelp", "cmdUndoSTAT", "cmdUndoHelp", "cmdapendHelp", "ESCAPE"};
    const QStringList captions = {
        "Import all transactions", "Edit ", "View Details", "Show errors", "Clear All", "Help",
        "UnReconcile ALL",         "Help",  "Help",         "Close"};
    QStringList shownCaptions, hidden;
    for (const QString& b : buttons) {
        shownCaptions << f.get<QPushButton>(b)->text();
        if (!f.shown(b)) hidden << b;
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(hidden, (QStringList{"cmdShowErrs", "cmdUndoSTAT", "cmdUndoHelp", "cmdapendHelp"}));
    QVERIFY(f.get("cmdProcess")->isEnabled());

    QCOMPARE(f.get<QLineEdit>("BankDesc")->text(), QStringLiteral("Checking"));
    QCOMPARE(f.get<QLabel>("lblImporting")->text(), QStringLiteral("Importing Transactions to"));
    QCOMPARE(f.get<QLabel>("lblHeading")->text(),
             QStringLiteral("Transactions found in your QIF file - Ready for Import"));
    QCOMPARE(f.get<QLabel>("lblcolHeader")->text(), listingColumnHeading());
    QCOMPARE(f.get<QLineEdit>("OpeningBal")->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.get<QLineEdit>("Closingbal")->text(), QStringLiteral("1187.50"));
    QCOMPARE(f.get<QLineEdit>("OpenBalrecs")->text(), QStringLiteral("1"));
    QVERIFY(!f.shown("PLUSopBal") && !f.shown("lblFormHead2") && !f.shown("ClosBal1") &&
            !f.shown("lblFormHead3"));
    QCOMPARE(f.get<QLabel>("lblBeginSno")->text(), QStringLiteral("1st Statement No"));
    auto* statno = f.get<QSpinBox>("statno1");
    QCOMPARE(statno->value(), LastStatement);
    QCOMPARE(statno->maximum(), 99999);
    QVERIFY(statno->isEnabled());

    auto* options = f.get<QComboBox>("OPTSx");
    QCOMPARE(options->count(), 2);
    QCOMPARE(options->itemText(0), QStringLiteral("Do not split into statements"));
    QCOMPARE(options->itemText(1), QStringLiteral("Ending last day of each calendar month"));
    QCOMPARE(options->currentIndex(), -1);

    const QStringList rows = f.shownRows();
    QCOMPARE(rows, f.modelRows());
    QCOMPARE(rows.first(), OpeningBanner);
    QVERIFY(rows.contains(UnclearedBanner));
    QCOMPARE(f.dialogs.messages.size(), size_t(0));
}

// Each Help button opens its help message beside the review screen, through the navigator.
void BS419S02Test::helpButtonsOpenTheirMessages() {
    ReviewFixture f;
    f.open();
    const QStringList buttons = {"cmdClrAllHelp", "cmdUndoHelp", "cmdapendHelp"};
    f.model->state().setVisible(buttons, true);
    for (const QString& name : buttons) QVERIFY2(f.get(name)->isEnabled(), qPrintable(name));
    QStringList codes;
    recordingNavigator(*f.wizard).onScreen<HelpMessage>("BS000S01",
                                                        [&](HelpMessage& m) { codes << m.Ocallcode(); });
    for (const QString& name : buttons) f.click(name);
    QCOMPARE(codes, (QStringList{"BS419S0204", "BS419S0203", "BS419S0202"}));
    QCOMPARE(f.model->offdoing, QStringLiteral("BS000S01"));
}

// Through the Qt navigator: View Details opens the split view beside the review screen; a
// double-click opens the editor over it, whose Apply the listing shows once the review screen
// has the focus back; closing the review screen closes the split view with it.
void BS419S02Test::editAndViewDetailsOpenTheirScreens() {
    ReviewFixture f;
    f.stageThree();
    f.wizard->workspace().staged.add(NewElt{.transno = 2, .catcd = "Groceries", .AMOUNT = cents(1250)});
    QtDialogs qt;
    QtNavigator navigator(qt, screenTable());
    f.model =
        std::make_unique<ReviewScreen>(f.wizard->session(), f.wizard->screenServices(), navigator, false);
    f.model->open();
    f.dialogs.clear();

    QPointer<BS419S03> split;
    QStringList splitRows, editorLines;
    bool editorWasModeless = false, rebuilt = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* review = qobject_cast<BS419S02*>(QApplication::activeModalWidget());
        if (!review || !QTest::qWaitForWindowActive(review)) return;
        auto* list = review->findChild<QListView*>(QStringLiteral("XNSx"));
        const QModelIndexList baker = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("Baker"), 1, Qt::MatchContains);
        if (baker.isEmpty()) return;
        list->setCurrentIndex(baker.first());
        QTest::mouseClick(review->findChild<QWidget*>(QStringLiteral("cmdViewCats")), Qt::LeftButton);
        split = review->findChild<BS419S03*>();
        if (split) {
            auto* rows = split->findChild<QListWidget*>(QStringLiteral("ELTSx"));
            for (int i = 0; i < rows->count(); ++i) splitRows << rows->item(i)->text();
        }
        // The editor opens beside the review screen; it is played once it is up.
        QTimer editorScript;
        QObject::connect(&editorScript, &QTimer::timeout, [&] {
            auto* editor = review->findChild<BS419S04*>();
            if (!editor || !editor->isVisible()) return;
            editorScript.stop();
            editorWasModeless = !editor->isModal() && QApplication::activeModalWidget() == review;
            auto* lines = editor->findChild<QListWidget*>(QStringLiteral("LINSx"));
            for (int i = 0; i < lines->count(); ++i) editorLines << lines->item(i)->text();
            QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("OG_3")), Qt::LeftButton);
            QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("cmdApply")), Qt::LeftButton);
        });
        editorScript.start(10);
        // QTest sends a double-click alone; the person's click comes first.
        const QPoint onBaker = list->visualRect(baker.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onBaker);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onBaker);
        rebuilt = QTest::qWaitFor([&] { return f.model->state().isVisible("lblFormHead3"); });
        QTest::mouseClick(review->findChild<QWidget*>(QStringLiteral("ESCAPE")), Qt::LeftButton);
    });
    // A screen left open fails the test instead of hanging it.
    QTimer::singleShot(5000, qApp, [] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            window->done(QDialog::Rejected);
    });
    navigator.open(*f.model);

    QCOMPARE(splitRows.size(), 1);
    QVERIFY2(splitRows.first().startsWith(QStringLiteral("Debit         12.50 Groceries")),
             qPrintable(splitRows.first()));
    QVERIFY(editorWasModeless);
    QCOMPARE(editorLines, QStringList{"None"});  // no QIF file behind these staged rows
    QVERIFY(rebuilt);
    QCOMPARE(f.model->state().text("lblFormHead3"), QStringLiteral(" 1 transactions will NOT be imported "));
    QVERIFY(f.model->isClosed());
    QVERIFY(!split);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.dialogs.messages.size(), size_t(0));
}

void BS419S02Test::choicesReachTheModel() {
    ReviewFixture f;
    f.home.host.pu419S02A = 0;
    f.open();
    auto* options = f.get<QComboBox>("OPTSx");
    options->setFocus();
    QTest::keyClick(options, Qt::Key_Down);
    // The host setting is the list index plus one: the first key press moves from no choice to
    // index 0 and stores 1, the second moves to index 1 and stores 2.
    QCOMPARE(f.home.host.pu419S02A, 1);
    QCOMPARE(f.model->state().value("OPTSx"), 1);
    QTest::keyClick(options, Qt::Key_Down);
    QCOMPARE(f.home.host.pu419S02A, 2);
    QCOMPARE(options->currentIndex(), 1);

    auto* statno = f.get<QSpinBox>("statno1");
    statno->setFocus();
    // With the old number selected, the typed digits replace it instead of being added to it.
    statno->selectAll();
    QTest::keyClicks(statno, QStringLiteral("42"));
    QCOMPARE(f.model->state().value("statno1"), 42);
    // Three of the nines fit, taking 42 to 42999. The fourth would make 429999, above the maximum
    // of 99999, so the box refuses it.
    QTest::keyClicks(statno, QStringLiteral("9999"));  // one digit too many
    QCOMPARE(statno->value(), 42999);
    QCOMPARE(f.model->state().value("statno1"), 42999);
}

void BS419S02Test::clearAll_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void BS419S02Test::clearAll() {
    QFETCH(bool, yes);
    ReviewFixture f;
    f.open();
    QVERIFY(f.shown("cmdClearAll") && f.shown("cmdClrAllHelp"));
    const QStringList before = f.shownRows();
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is being handled.
    f.dialogs.answers.push_back(yes);
    f.click("cmdClearAll");

    QCOMPARE(f.dialogs.questions.size(), size_t(1));
    QCOMPARE(f.dialogs.questions.front().message.title, QStringLiteral("Verification Required"));
    const QStringList after = f.shownRows();
    QCOMPARE(after, f.modelRows());
    // Yes empties the listing of its uncleared rows and hides both buttons, while No must leave
    // everything as it was, so one set of checks serves both rows of data.
    QCOMPARE(after.contains(UnclearedBanner), !yes);
    QCOMPARE(after == before, !yes);
    QCOMPARE(f.shown("cmdClearAll"), !yes);
    QCOMPARE(f.shown("cmdClrAllHelp"), !yes);
}

// "Import all transactions" posts through the model, whose end closes the screen.
void BS419S02Test::importPostsAndCloses() {
    ReviewFixture f;
    // Selects the first option, "Do not split into statements", since the setting is the index
    // plus one.
    f.home.host.pu419S02A = 1;
    f.open();
    f.dialogs.answers.push_back(true);
    f.click("cmdProcess");
    QCOMPARE(f.dialogs.questions.size(), size_t(1));
    QVERIFY(f.model->lastPosting().posted);
    // Three rows are staged, but the opening balance is not counted among the imported
    // transactions.
    QCOMPARE(f.dialogs.texts(), QStringList{"2 Transactions have been imported sucessfully"});
    QVERIFY(f.model->isClosed());
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.screen->result(), int(QDialog::Accepted));
}

// A hundred thousand rows; the widest can be scrolled into view whichever row the view measures.
void BS419S02Test::widestRowCanBeScrolledIntoView() {
    ReviewFixture f;
    f.stage(openingBalance(100000));
    for (int i = 0; i < 100000; ++i)
        f.stage(transaction(1 + i % 28, 100 + i, i % 2 ? "C" : "D", "A rather long payee name"));
    f.open();
    f.screen->resize(400, 400);
    QListView* list = f.listing();
    QCOMPARE(list->model()->rowCount(), static_cast<int>(f.model->listing().size()));
    int widest = 0;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(f.model->rowText(i)));
    QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
    const int reach = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    QVERIFY2(reach >= widest, qPrintable(QStringLiteral("%1 < %2").arg(reach).arg(widest)));
}

void BS419S02Test::reviewRunsUntilTheScreenEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "ESCAPE";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
}

// The navigator shows the review screen modally and returns once it has ended, the model closed.
void BS419S02Test::reviewRunsUntilTheScreenEnds() {
    QFETCH(QString, how);
    ReviewFixture f;
    f.open(false);
    QtDialogs qt;
    QtNavigator navigator(qt, screenTable());
    bool wasOpen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* window = qobject_cast<BS419S02*>(QApplication::activeModalWidget());
        wasOpen = window != nullptr;
        if (!window) return;
        if (how == QLatin1String("ESCAPE"))
            QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("ESCAPE")), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(window->findChild<QWidget*>(QStringLiteral("statno1")), Qt::Key_Escape);
        else
            window->close();
    });
    // A screen left open fails the test instead of hanging it.
    QTimer::singleShot(5000, qApp, [] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            window->done(QDialog::Rejected);
    });
    navigator.open(*f.model);
    QVERIFY(wasOpen);
    QVERIFY(f.model->isClosed());
    QVERIFY(!QApplication::activeModalWidget());
}

// In append mode over an account whose lowest statement is complete: the right-click menu of
// UnReconcile ALL lists its help, not there yet; a click un-reconciles the account.
void BS419S02Test::unreconcileHasItsMenuAndRuns() {
    ReviewFixture f;
    Bookkeeping& books = f.wizard->bookkeeping();
    books.add(BankStat{0, Checking, 1, Money(), true, QDate(), QString()});
    Trans t;
    t.bankno = Checking;
    t.statno = 1;
    books.add(t);
    f.stageThree();
    f.model = std::make_unique<ReviewScreen>(f.wizard->session(), f.wizard->screenServices(),
                                             f.wizard->navigator(), true);
    f.model->open();
    f.screen = std::make_unique<BS419S02>(*f.model);
    f.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.screen.get()));
    auto* button = f.get<QPushButton>("cmdUndoSTAT");
    QVERIFY(f.shown("cmdUndoSTAT") && button->isEnabled());

    QStringList entries;
    QTimer::singleShot(0, qApp, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-")
                                         : a->text() + (a->isEnabled() ? "" : " (disabled)"));
        menu->close();
    });
    QTimer::singleShot(5000, qApp, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, button->rect().center(),
                                 button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &rightClick);
    QCOMPARE(entries, (QStringList{"&Text Help", "-", "&User Guide"}));

    f.dialogs.clear();
    f.dialogs.answers.push_back(true);
    f.click("cmdUndoSTAT");
    QCOMPARE(f.dialogs.questions.size(), size_t(1));
    QCOMPARE(f.dialogs.texts(), QStringList{"All statments in this account have been Un-Reconciled"});
    QVERIFY(!button->isEnabled());
    QCOMPARE(f.get<QSpinBox>("statno1")->value(), 1);
}

void BS419S02Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

void BS419S02Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    ReviewFixture f;
    const ProtocolCase c{"BS419S02", "cmdProcess", "Import all transactions", flags};
    prepareProtocol(f.home.host, c);
    f.open();
    expectProtocolRan(*f.screen, f.home.host, c, "Import Transactions from a QIF file- BS419S02",
                      translated("BS419S02"));
}

// Maximised when it closes, the screen keeps the place and size it had before it filled the
// screen: that is where it opens next time.
void BS419S02Test::aMaximisedScreenSavesItsNormalGeometry() {
    ReviewFixture f;
    f.open();
    f.screen->move(50, 40);
    f.screen->resize(f.screen->minimumSize().expandedTo(QSize(700, 500)));
    const QRect normal(f.screen->pos(), f.screen->size());
    f.screen->showMaximized();
    QTRY_VERIFY(f.screen->isMaximized() && f.screen->size() != normal.size());
    f.screen->close();
    const std::optional<FormPosition> saved =
        FormPositions(f.home.path()).find(f.home.host.puusercd, "BS419S02");
    QVERIFY(saved);
    QCOMPARE(QRect(saved->l, saved->t, saved->w, saved->h), normal);
}

// The split view is modeless over the review screen; when the review screen has the focus back,
// the screens opened over it close.
void BS419S02Test::theScreenOpenedOverItClosesWhenItHasTheFocusBack() {
    ReviewFixture f;
    f.stageThree();
    QtDialogs qt;
    QtNavigator navigator(qt, screenTable());
    f.model =
        std::make_unique<ReviewScreen>(f.wizard->session(), f.wizard->screenServices(), navigator, false);
    f.model->open();
    bool splitOpened = false, splitClosed = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* review = qobject_cast<BS419S02*>(QApplication::activeModalWidget());
        if (!review || !QTest::qWaitForWindowActive(review)) return;
        auto* list = review->findChild<QListView*>(QStringLiteral("XNSx"));
        const QModelIndexList baker = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("Baker"), 1, Qt::MatchContains);
        if (baker.isEmpty()) return;
        list->setCurrentIndex(baker.first());
        QTest::mouseClick(review->findChild<QWidget*>(QStringLiteral("cmdViewCats")), Qt::LeftButton);
        QPointer<BS419S03> split = review->findChild<BS419S03*>();
        splitOpened = split && QTest::qWaitForWindowActive(split.data());
        review->activateWindow();
        splitClosed = QTest::qWaitFor([&] { return !split; });
        QTest::mouseClick(review->findChild<QWidget*>(QStringLiteral("ESCAPE")), Qt::LeftButton);
    });
    QTimer::singleShot(5000, qApp, [] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            window->done(QDialog::Rejected);
    });
    navigator.open(*f.model);
    QVERIFY(splitOpened);
    QVERIFY(splitClosed);
    QVERIFY(f.model->isClosed());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S02Test test;
    // The return value is the number of failed tests, so the process ends with 0 only if all
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s02_test.moc"
