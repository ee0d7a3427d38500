#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>

#include "core/host.h"
#include "data/bookkeeping.h"
#include "models/import_wizard.h"
#include "screens/bs419s01.h"
#include "screens/kit/browse_window.h"
#include "screens/kit/qt_dialogs.h"
#include "screens/kit/qt_navigator.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/screen_protocol_check.h"
#include "support/temp_home.h"

namespace {

const QStringList AlwaysShown = {"lblformheadFR", "cmdGetFile",   "fname",         "lblformhead6",
                                 "lblDataSource", "Label5",       "ProgressNotes", "lblformhead1",
                                 "lblformhead2",  "lblformhead3", "lblformhead4",  "lblformhead5",
                                 "QUIT",          "cmdZAP",       "chkBalloons",   "UGlink"};

// Step names come before notice names, so an expected list built from this call has to follow the
// same order.
QStringList stepAndNoticeGroups() { return ImportWizard::stepGroup() + ImportWizard::noticeGroup(); }

// A category list and one bank account: every header is recognised.
const char* const CleanQif =
    "!Type:Cat\nNFood\nDGroceries\nE\n^\n"
    "!Type:Bank\nD01/02/2024\nT-12.50\nPBaker\nLFood\n^\n";

// The main screen over an opened model on a fresh program folder, shown and active.
struct MainFixture {
    // The members are declared in the order they depend on each other. The model is built over
    // home.host and dialogs, and the screen over the model, so destruction in reverse order takes
    // the screen down first and the temporary folder last.
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> model;
    std::unique_ptr<BS419S01> screen;

    // Builds the whole stack in one go. Values that the opening must see belong in setUp; values
    // set on home.host afterwards are only seen by code that reads them later, such as a button
    // handler.
    explicit MainFixture(const std::function<void(Host&)>& setUp = {}) {
        // This has to come before openWizard: with puQIFfiletype set to 2 here, for example, the
        // screen already opens with OG1_2 checked.
        if (setUp) setUp(home.host);
        model = openWizard(home.host, dialogs);
        screen = std::make_unique<BS419S01>(*model);
        screen->show();
        screen->activateWindow();
        // Showing and activating a window is asynchronous, so the tests wait until the window
        // system reports it active; giveFocusBack needs this starting point to lose and regain
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    // Finds a control by its object name and by the widget type W, so a name that exists on
    // another type counts as missing. That ends the whole run through qFatal, because no later
    // check could use a null pointer.
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Asks whether the control would be visible if the screen were, so the answer does not change
    // when the screen itself is hidden or closed.
    bool shown(const QString& name) const { return get(name)->isVisibleTo(screen.get()); }
    // Keeps the order of names and leaves out the hidden ones. Comparing the result with an empty
    // list therefore proves that none of the names is shown.
    QStringList shownOf(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names)
            if (shown(n)) out << n;
        return out;
    }
    // Goes through real mouse events, so a disabled button does not react as it would if its
    // click() slot or handler were called directly.
    void click(const QString& name) const { QTest::mouseClick(get(name), Qt::LeftButton); }
    QString notes() const { return get<QPlainTextEdit>("ProgressNotes")->toPlainText(); }
    // Writes the text into the temporary program folder and returns the full path. The QFile is
    // closed when it goes out of scope, so the content is on disk before the caller hands the path
    // on.
    QString writeQif(const QString& name, const char* text) const {
        const QString path = home.path(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0) qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    void readFile(const QString& path) {
        // The answer must be queued before the click, because the handler asks for the file while
        // the click is still being processed.
        dialogs.files.push_back(path);
        click("cmdGetFile");
    }
    // Another window takes the focus, then this screen gets it back.
    void giveFocusBack() const {
        // The other window must really become active first; without that the screen would never
        // lose the focus, and activating it again would produce no activation event.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        screen->activateWindow();
        // Regaining the focus can itself close the screen, as when the person answers No to
        // another file. A closed screen never becomes active, so the closed model also ends the
        // wait.
        QTRY_VERIFY(screen->isActiveWindow() || model->isClosed());
    }
};

}  // namespace

class BS419S01Test : public QObject {
    Q_OBJECT
private slots:
    void openingShowsOnlyStepOne();
    void openingPresetsTheSourceOption();
    void dataSourceLabel_data();
    void dataSourceLabel();
    void modelChangesShowWithoutCountingAsThePersons();
    void readingAFileThenChangingTheSourceStartsAgain();
    void lookupEntriesReachTheViewer();
    void referenceStepsRunFromTheirButtons();
    void repeatAndGoNext_data();
    void repeatAndGoNext();
    void returnFromPostingOffersAnotherFile_data();
    void returnFromPostingOffersAnotherFile();
    void closing_data();
    void closing();
    void escOnAnOpenDropDownClosesOnlyTheList();
    void droppedQifFileIsTakenAsTheChosenOne();
    void maintenanceButtonsCheckTheAdministrator();
    void aScreenOpenOverTheMainScreenKeepsItsReturnPending();
    void aHandlersMessageOpensOverItsScreen();
    void theScreenServicesProtocolRuns_data();
    void theScreenServicesProtocolRuns();
};

void BS419S01Test::openingShowsOnlyStepOne() {
    MainFixture f;
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("Import Quicken Data - BS419S01   Prog.Version:-  61"));
    QVERIFY(!(f.screen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(f.shownOf(AlwaysShown), AlwaysShown);
    QCOMPARE(f.shownOf(stepAndNoticeGroups() + QStringList{"cmdBypass", "lbImage"}), QStringList());

    QCOMPARE(f.get<QPushButton>("cmdGetFile")->text(), QStringLiteral("Get a QIF file"));
    QCOMPARE(f.get<QPushButton>("QUIT")->text(), QStringLiteral("Close"));
    QCOMPARE(f.get<QPushButton>("cmdViewQIF")->text(), QStringLiteral("Browse  QIF"));
    QCOMPARE(f.get<QLabel>("lblformhead7")->text(), QStringLiteral("No NEW Category records in this file"));
    QCOMPARE(f.get<QRadioButton>("OG1_1")->text(), QStringLiteral("Exported from Quicken"));
    QCOMPARE(f.get<QRadioButton>("OG1_2")->text(), QStringLiteral("Exported from MS Money"));
    auto* fname = f.get<QLineEdit>("fname");
    QVERIFY(fname->isReadOnly() && !fname->isEnabled());
    QCOMPARE(fname->text(), QStringLiteral("None"));  // no file chosen yet
    QCOMPARE(f.get<QCheckBox>("chkBalloons")->isChecked(), true);
    QCOMPARE(f.get<QSpinBox>("LookupNo")->value(), 1);

    auto* bks = f.get<QComboBox>("BKSx");
    QCOMPARE(bks->count(), 1);
    QCOMPARE(bks->itemText(0), QStringLiteral("Pending Analysis"));
    QCOMPARE(bks->currentIndex(), 0);
    QCOMPARE(f.dialogs.messages.size(), size_t(0));
    // The keyboard starts at the first step; the look-up's box and spinner say what they are.
    QCOMPARE(QApplication::focusWidget(), f.get("cmdGetFile"));
    QCOMPARE(f.get("lookuptxt")->accessibleName(), QStringLiteral("Text to look up in the QIF file"));
    QCOMPARE(f.get("LookupNo")->accessibleName(), QStringLiteral("Occurrence of the text to look up"));
}

void BS419S01Test::openingPresetsTheSourceOption() {
    MainFixture f([](Host& h) { h.puQIFfiletype = 2; });
    QVERIFY(!f.get<QRadioButton>("OG1_1")->isChecked());
    QVERIFY(f.get<QRadioButton>("OG1_2")->isChecked());
}

void BS419S01Test::dataSourceLabel_data() {
    QTest::addColumn<bool>("core");
    QTest::newRow("core data folder") << true;
    QTest::newRow("another folder") << false;
}

void BS419S01Test::dataSourceLabel() {
    QFETCH(bool, core);
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QLatin1Char('/');
    MainFixture f([&](Host& h) { h.fipath = core ? QStringLiteral("./") : other; });
    QCOMPARE(f.get<QLabel>("lblDataSource")->text(), core ? QStringLiteral("Data Source: Core data folder")
                                                          : QStringLiteral("Data Source: ") + other);
}

void BS419S01Test::modelChangesShowWithoutCountingAsThePersons() {
    MainFixture f;
    // Writing to the state is how the model changes the screen. The controls must follow, but
    // their change signals must not be taken for input by the person.
    ScreenState& state = f.model->state();
    state.setValue("OG1", 2);
    state.setValue("LookupNo", 7);
    state.setValue("chkBalloons", 0);
    state.setText("lookuptxt", QStringLiteral("BANK"));
    state.setEnabled("cmdGetFile", false);
    QVERIFY(f.get<QRadioButton>("OG1_2")->isChecked());
    QCOMPARE(f.get<QSpinBox>("LookupNo")->value(), 7);
    QVERIFY(!f.get<QCheckBox>("chkBalloons")->isChecked());
    QCOMPARE(f.get<QLineEdit>("lookuptxt")->text(), QStringLiteral("BANK"));
    QVERIFY(!f.get("cmdGetFile")->isEnabled());

    // Zero means neither option. It is a case of its own, because Qt ignores setChecked(false) on
    // the checked button of an exclusive group, so clearing both takes more than unchecking.
    state.setValue("OG1", 0);
    QVERIFY(!f.get<QRadioButton>("OG1_1")->isChecked() && !f.get<QRadioButton>("OG1_2")->isChecked());
    QCOMPARE(f.dialogs.texts(), QStringList());  // the source change by the person would show its message
}

void BS419S01Test::readingAFileThenChangingTheSourceStartsAgain() {
    MainFixture f([](Host& h) { h.puQIFfiletype = 1; });
    const QString path = f.writeQif("clean.qif", CleanQif);
    f.readFile(path);

    QCOMPARE(f.dialogs.fileDialogFolders.size(), 1);
    QCOMPARE(f.get<QLineEdit>("fname")->text(), path);
    QCOMPARE(f.notes(), QStringLiteral("\nCAT Header\nBANK Header"));
    QCOMPARE(f.shownOf(stepAndNoticeGroups()),
             (QStringList{"OG1", "cmdCAT", "cmdViewQIF", "lookuptxt", "LookupNo"}));
    QCOMPARE(f.get<QPushButton>("cmdCAT")->text(), QStringLiteral("Categories"));
    QVERIFY(f.get<QRadioButton>("OG1_1")->isChecked());
    QCOMPARE(f.dialogs.texts(), QStringList());

    f.click("OG1_2");
    QCOMPARE(f.shownOf(stepAndNoticeGroups()), QStringList());
    QCOMPARE(f.get<QLineEdit>("fname")->text(), QStringLiteral("None"));
    QVERIFY(f.get<QRadioButton>("OG1_2")->isChecked());
    QVERIFY(f.model->source() == QifSource::MsMoney);
    QCOMPARE(f.home.host.puQIFfiletype, std::optional<int>(1));
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    const Message& m = f.dialogs.last();
    QCOMPARE(m.title, QStringLiteral("Information"));
    QCOMPARE(m.text, QStringLiteral("Please start again by choosing a file"));
    QVERIFY(m.icon == Icon::Information);
    QCOMPARE(m.autoCloseMs, 2000);
}

void BS419S01Test::lookupEntriesReachTheViewer() {
    MainFixture f;
    f.readFile(f.writeQif("clean.qif", CleanQif));
    QTest::keyClicks(f.get("lookuptxt"), QStringLiteral("food"));
    // The box starts at 1, so one Up key makes it 2, which asks for the second match.
    QTest::keyClick(f.get("LookupNo"), Qt::Key_Up);
    QCOMPARE(f.model->state().text("lookuptxt"), QStringLiteral("food"));
    QCOMPARE(f.model->state().value("LookupNo"), 2);

    f.click("cmdViewQIF");
    QCOMPARE(f.dialogs.browsed.size(), size_t(1));
    const BrowseTable& t = f.dialogs.browsed.front();
    QCOMPARE(t.title, QStringLiteral("qifdata"));
    // The search ignores letter case: "food" first matches NFood in the category list and then
    // LFood in the bank entry, so lookup number 2 opens the table on LFood.
    QCOMPARE(t.cell(t.currentRow, 1), QStringLiteral("LFood"));  // the second line with "food"
}

// Categories, classes and accounts each scanned and imported by their own buttons; the account
// picked and the date box ticked by the person reach the model.
void BS419S01Test::referenceStepsRunFromTheirButtons() {
    MainFixture f([](Host& h) { h.puQIFfiletype = 1; });
    // One file with work for every reference step. The account appears twice: first in the account
    // list between the AutoSwitch lines, then again as the header that says which account the bank
    // entries after it belong to. The entry is filed under Food/Home, a category and a class that
    // the file defines itself.
    f.readFile(f.writeQif("full.qif",
                          "!Type:Cat\nNFood\nDGroceries\nE\n^\n"
                          "!Type:Class\nNHome\nDHousehold\n^\n"
                          "!Option:AutoSwitch\n!Account\nNCurrent\nTBank\n^\n!Clear:AutoSwitch\n"
                          "!Account\nNCurrent\nTBank\n^\n"
                          "!Type:Bank\nD01/02/24\nT-12.50\nPBaker\nLFood/Home\n^\n"));
    f.click("cmdCAT");
    // Each scan button reveals its import button, and the import then sets its own flag in the
    // model. The test keeps the order categories, classes, accounts, and Transactions is checked
    // as available only after all three.
    QVERIFY(f.shown("cmdImportCA"));
    f.click("cmdImportCA");
    QVERIFY(!f.shown("cmdImportCA"));
    QVERIFY(f.model->props().catImported);
    QVERIFY(f.model->bookkeeping().liveRows<CatCode>().size() >= 1);

    f.click("cmdCLS");
    QVERIFY(f.shown("cmdImportCLS"));
    f.click("cmdImportCLS");
    QVERIFY(f.model->props().clsImported);
    // The file defines the single class Home, so exactly one live record is expected.
    QCOMPARE(f.model->bookkeeping().liveRows<TagCode>().size(), size_t(1));

    f.click("cmdAccount");
    QVERIFY(f.shown("cmdImportBK"));
    f.click("cmdImportBK");
    QVERIFY(f.model->props().BksImported);
    auto* bks = f.get<QComboBox>("BKSx");
    QVERIFY(bks->count() >= 1);
    // Letter case is ignored, so the check rests on the account being selected and not on how the
    // list spells it.
    QVERIFY(bks->itemText(bks->currentIndex()).contains(QStringLiteral("Current"), Qt::CaseInsensitive));
    QVERIFY(f.shown("cmdTrans"));
    QVERIFY(f.get("cmdTrans")->isEnabled());

    // The person settles the date layout on one box; Transactions then hands over to the review.
    for (const char* name : {"chkddmmyy", "chkmmddyy", "chkyymmdd"}) {
        // The one date 01/02/24 can be read as 1 February 2024, as 2 January 2024 or, year first,
        // as 24 February 2001. No layout can be ruled out, so all three boxes must be open for the
        // person to choose.
        auto* box = f.get<QCheckBox>(QLatin1String(name));
        QVERIFY(box->isEnabled());  // the dates fit both day-first and month-first
        // Ticks the day-first box and leaves the other two off. setChecked emits toggled but not
        // clicked, so the model only hears of the tick if the screen listens to the change of
        // state.
        box->setChecked(QLatin1String(name) == QLatin1String("chkddmmyy"));
        QCOMPARE(f.model->state().value(QLatin1String(name)), box->isChecked() ? 1 : 0);
    }
    f.click("cmdTrans");
    QCOMPARE(recordingNavigator(*f.model).timesOpened("BS419S02"), 1);
    QCOMPARE(f.model->workspace().staged.transactionCount(), qint64(1));
    // The model notes which screen it handed over to. The next activation of the main screen
    // relies on this to recognise a return, as the tests further down show.
    QCOMPARE(f.model->offdoing, QStringLiteral("BS419S02"));
}

void BS419S01Test::repeatAndGoNext_data() {
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selectedIndex");
    QTest::addColumn<int>("rememberedAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("GoNext on the last row")
        << 3 << "cmdGoNext" << 0 << 3 << QStringList{"Last account has been reached"};
    QTest::newRow("GoNext from the first row") << 1 << "cmdGoNext" << 1 << 2 << QStringList();
    QTest::newRow("Repeat beyond the list") << 5 << "cmdLastBank" << 0 << 5 << QStringList();
    QTest::newRow("Repeat within the list") << 3 << "cmdLastBank" << 2 << 3 << QStringList();
}

void BS419S01Test::repeatAndGoNext() {
    QFETCH(int, remembered);
    QFETCH(QString, button);
    QFETCH(int, selectedIndex);
    QFETCH(int, rememberedAfter);
    QFETCH(QStringList, messages);
    MainFixture f;
    f.model->setAccountList({{"Cash", 1, 1, {}, 1}, {"Current", 2, 2, {}, 2}, {"Savings", 3, 3, {}, 3}});
    f.model->state().setVisible({"lblBKSx", "BKSx", "cmdLastBank", "cmdGoNext"},
                                true);  // as the account scan leaves it
    f.home.host.pu419S01A = remembered;
    auto* bks = f.get<QComboBox>("BKSx");
    QCOMPARE(bks->count(), 3);
    QCOMPARE(bks->itemText(2), QStringLiteral("Savings"));
    QCOMPARE(bks->currentIndex(), 0);

    f.click(button);
    QCOMPARE(bks->currentIndex(), selectedIndex);
    QCOMPARE(f.model->selectedBksRow(), selectedIndex + 1);
    QCOMPARE(f.home.host.pu419S01A, rememberedAfter);
    QCOMPARE(f.dialogs.texts(), messages);
    if (!messages.isEmpty()) {
        QCOMPARE(f.dialogs.last().title, QStringLiteral("Information"));
        QVERIFY(f.dialogs.last().icon == Icon::Information);
    }
}

void BS419S01Test::returnFromPostingOffersAnotherFile_data() {
    QTest::addColumn<bool>("another");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void BS419S01Test::returnFromPostingOffersAnotherFile() {
    QFETCH(bool, another);
    MainFixture f;
    f.readFile(f.writeQif("clean.qif", CleanQif));
    f.model->offdoing = QStringLiteral("BS419S02");
    f.model->run().alldone = true;
    f.dialogs.answers.push_back(another);

    f.giveFocusBack();
    QCOMPARE(f.dialogs.questions.size(), size_t(1));
    const Message& q = f.dialogs.questions.front().message;
    QCOMPARE(q.title, QStringLiteral("Confirmation required"));
    QCOMPARE(q.text, QStringLiteral("Do you wish to import another QIF file?"));
    QVERIFY(q.icon == Icon::Question);
    QCOMPARE(f.model->isClosed(), !another);
    QCOMPARE(f.screen->isVisible(), another);
    if (another) {
        QCOMPARE(f.shownOf(stepAndNoticeGroups() + QStringList{"cmdBypass"}), QStringList());
        QCOMPARE(f.get<QLineEdit>("fname")->text(), QStringLiteral("None"));
        QVERIFY(f.get("cmdGetFile")->isEnabled());
        QCOMPARE(f.model->offdoing, QString());
    }
}

void BS419S01Test::closing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "QUIT";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
}

void BS419S01Test::closing() {
    QFETCH(QString, how);
    MainFixture f;
    // The box is on when the screen opens, so one click turns it off and gives each way of closing
    // a changed setting to save.
    f.click("chkBalloons");  // off
    // All three ways must end in the same state. Esc is sent to an edit box and not to the window,
    // so the screen must also react when one of its controls has the key.
    if (how == QLatin1String("QUIT"))
        f.click("QUIT");
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(f.get("lookuptxt"), Qt::Key_Escape);
    else
        f.screen->close();
    QVERIFY(!f.screen->isVisible());
    QVERIFY(f.model->isClosed());
    QCOMPARE(f.home.host.pShowBalloons, false);
    // Loading a second Host from the folder proves that the setting was written to disk, not just
    // changed in memory.
    QCOMPARE(Host::load(f.home.path()).pShowBalloons, false);
}

// Esc belongs to the open list first: the screen stays, and closes at the next Esc.
void BS419S01Test::escOnAnOpenDropDownClosesOnlyTheList() {
    MainFixture f;
    // The box is hidden when the screen opens, and a list can only be opened on a visible box.
    f.model->state().setVisible("BKSx", true);
    auto* bks = f.get<QComboBox>("BKSx");
    bks->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);  // as the window system delivers it
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(f.screen->isVisible());
    QVERIFY(!f.model->isClosed());
    // With the list gone, the same key sent to the box itself now reaches the screen and closes
    // it.
    QTest::keyClick(bks, Qt::Key_Escape);
    QVERIFY(f.model->isClosed());
}

// A .qif file dropped on the screen goes through "Get a QIF file" without its dialog; any
// other file is not taken.
void BS419S01Test::droppedQifFileIsTakenAsTheChosenOne() {
    MainFixture f;
    // The upper-case extension checks that the file type is recognised in any letter case.
    const QString file = f.home.path("dropped.QIF");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(CleanQif);
    // Closing flushes the content, so the screen finds a complete file when the drop is handled.
    out.close();
    const auto drop = [&](const QString& path) {
        // The data can live on the stack, because sendEvent delivers each event before it returns.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.screen.get(), &enter);
        // Follows Qt's own rule that a widget which refuses the drag never gets the drop, so false
        // means the file was turned away at the drag itself.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.screen.get(), &dropped);
        return true;
    };
    QVERIFY(!drop(f.home.path("notes.txt")));
    QVERIFY(drop(file));
    QCOMPARE(f.model->run().fname, file);
    QVERIFY(f.dialogs.fileDialogFolders.isEmpty());  // no dialog was opened
    QVERIFY(f.get("cmdCAT")->isVisible());
}

// ZAP and Bypass Warnings run their handlers: for another user both stop at the check.
// A message a handler shows opens over the screen whose handler it is, so that the focus comes
// back to that screen when it closes, not to an opener that would close the screens over it.
void BS419S01Test::aHandlersMessageOpensOverItsScreen() {
    TempHome home;
    QtDialogs qt;  // no parent: as a screen opened over another finds them
    auto model = openWizard(home.host, qt);
    BS419S01 screen(*model);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QPointer<QWidget> parentOfTheMessage;
    QString text;
    QTimer::singleShot(0, qApp, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parentOfTheMessage = box->parentWidget();
            text = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    QTest::mouseClick(screen.findChild<QWidget*>(QStringLiteral("cmdShowErrs")), Qt::LeftButton);
    QCOMPARE(text, QStringLiteral("There are no errors"));
    QCOMPARE(parentOfTheMessage.data(), &screen);
    QCOMPARE(qt.parentWidget(), nullptr);  // as it was before the handler
    model->close();
}

void BS419S01Test::maintenanceButtonsCheckTheAdministrator() {
    MainFixture f([](Host& host) { host.dbUsercd = 2; });
    f.click("cmdZAP");
    f.model->state().setVisible("cmdBypass", true);
    f.click("cmdBypass");
    QCOMPARE(f.dialogs.texts(),
             (QStringList{"Access denied\n\nLog in as System Administrator to use this program",
                          "Access denied\n\nLog in as System Administrator to allow Override"}));
}

namespace {

// A modal screen of no particular kind, opened through the Qt navigator.
class PlainModal : public ScreenModel {
public:
    // The identifier must equal the key in the navigator's table below, which is how the navigator
    // finds the function that creates the window.
    PlainModal() : ScreenModel(QStringLiteral("PLAIN"), Modality::Modal) {}
    QString caption() const override { return QStringLiteral("Plain"); }
};

}  // namespace

// One screen closes and the next opens over the main screen at once (Bypass Warnings, then the
// review): the system activating the main screen in between is no return to it; the return
// comes when the screen over it closes.
void BS419S01Test::aScreenOpenOverTheMainScreenKeepsItsReturnPending() {
    MainFixture f;
    QtDialogs qt(f.screen.get());
    QtNavigator navigator(qt, {{QStringLiteral("PLAIN"), [](ScreenModel&, QWidget* parent) -> QWidget* {
                                    return new QDialog(parent);
                                }}});
    // Puts the main screen in the state it has while the review is open over it, with a return
    // pending.
    f.model->offdoing = QStringLiteral("BS419S02");
    QString pendingMeanwhile;
    // Queued before open, which blocks while the modal window is up; the timer therefore fires
    // inside that window's event loop, and the locals captured by reference are still alive.
    QTimer::singleShot(0, qApp, [&] {
        auto* over = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without a modal dialog the recorded text stays empty, and the comparison after open
        // fails.
        if (!over) return;
        f.screen->activateWindow();
        // Gives the window system time to deliver an activation to the main screen, so the value
        // read next shows whether it was mistaken for a return.
        QTest::qWait(100);
        pendingMeanwhile = f.model->offdoing;
        over->accept();
    });
    PlainModal screen;
    navigator.open(screen);
    QCOMPARE(pendingMeanwhile, QStringLiteral("BS419S02"));
    // Closing the upper window gives the focus back later, through the event loop, so the check is
    // repeated until the return has been handled.
    QTRY_COMPARE(f.model->offdoing, QString());
}

// The Qt answers to the Dialogs port, driven the way a person would: each modal dialog is
// inspected and answered from inside its own event loop.
class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void selfClosingMessageClosesByItself();
    void askDefaultsToNo_data();
    void askDefaultsToNo();
    void fileDialogMatchesQifInAnyCase();
    void fileDialogWithoutFolderHasNoPattern();
    void browseWindowOpensOnTheCurrentRow_data();
    void browseWindowOpensOnTheCurrentRow();
    void browseWindowLimitsColumnWidth();
    void browseWindowCopiesAndSavesRows();
    void browseWindowReadsAsAPersonsTable();
    void progressIsTitledWithTheStep();
};

namespace {

// Runs `inspect` on the modal dialog once it is up; a dialog still open after five seconds
// is closed so that a fault fails the test instead of hanging it.
template <class D>
void whenOpen(std::function<void(D*)> inspect) {
    // Must be called before the blocking dialog call, since the timer can only fire once that
    // dialog runs its event loop. The function is copied into the timer because whenOpen has
    // returned by then. A dialog of another type gives a null pointer and a failed check.
    QTimer::singleShot(0, qApp, [inspect] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(d, "the expected dialog is not open");
        inspect(d);
    });
}

void closeLeftOpenDialogs(bool& leftOpen) {
    QTimer::singleShot(5000, qApp, [&leftOpen] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            d->reject();
        }
    });
}

}  // namespace

void QtDialogsTest::messageBox_data() {
    QTest::addColumn<int>("icon");
    // The icons are passed as plain integers so both enumerations fit in test columns. Qt has no
    // exclamation icon, so that one is expected as its Warning.
    QTest::addColumn<int>("boxIcon");
    QTest::newRow("question") << int(Icon::Question) << int(QMessageBox::Question);
    QTest::newRow("information") << int(Icon::Information) << int(QMessageBox::Information);
    QTest::newRow("exclamation") << int(Icon::Exclamation) << int(QMessageBox::Warning);
}

void QtDialogsTest::messageBox() {
    QFETCH(int, icon);
    QFETCH(int, boxIcon);
    QtDialogs dialogs;
    QString title, text;
    // No icon has the value -1, so the comparison also fails if the box was never inspected.
    int shownIcon = -1;
    QList<QMessageBox::StandardButton> buttons;
    // Everything is copied out while the box is open, and the click on Ok comes last because it
    // ends the box and lets message return.
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        for (QAbstractButton* b : box->buttons()) buttons << box->standardButton(b);
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message({"Warning", "Empty file\nNo Transactions can be imported", static_cast<Icon>(icon)});
    QCOMPARE(title, QStringLiteral("Warning"));
    QCOMPARE(text, QStringLiteral("Empty file\nNo Transactions can be imported"));
    QCOMPARE(shownIcon, boxIcon);
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void QtDialogsTest::selfClosingMessageClosesByItself() {
    QtDialogs dialogs;
    bool leftOpen = false;
    closeLeftOpenDialogs(leftOpen);
    // The last value closes the box after 50 ms. Nothing in this test presses a button, so message
    // can only return in time if the box closes itself.
    dialogs.message({"Information", "Please start again by choosing a file", Icon::Information, 50});
    QVERIFY(!leftOpen);
    QVERIFY(!QApplication::activeModalWidget());
}

void QtDialogsTest::askDefaultsToNo_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes clicked") << "Yes" << true;
    QTest::newRow("No clicked") << "No" << false;
    QTest::newRow("Enter takes the default") << "Enter" << false;
    QTest::newRow("Esc") << "Esc" << false;
}

void QtDialogsTest::askDefaultsToNo() {
    QFETCH(QString, answer);
    QFETCH(bool, yes);
    QtDialogs dialogs;
    bool noIsDefault = false;
    int shownIcon = -1;
    whenOpen<QMessageBox>([&](QMessageBox* box) {
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        shownIcon = box->icon();
        if (answer == QLatin1String("Yes")) box->button(QMessageBox::Yes)->click();
        if (answer == QLatin1String("No")) box->button(QMessageBox::No)->click();
        if (answer == QLatin1String("Enter")) QTest::keyClick(box, Qt::Key_Return);
        if (answer == QLatin1String("Esc")) QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(
        dialogs.ask({"Confirmation required", "Do you wish to import another QIF file?", Icon::Question}),
        yes);
    QVERIFY(noIsDefault);
    QCOMPARE(shownIcon, int(QMessageBox::Question));
}

void QtDialogsTest::fileDialogMatchesQifInAnyCase() {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath("Bank.Qif");
    // Creates an empty file, closed again at once by the temporary object; the dialog needs an
    // existing file to select.
    QFile(file).open(QIODevice::WriteOnly);
    QtDialogs dialogs;
    QString startFolder;
    QStringList filters;
    bool caseBlind = false;
    whenOpen<QFileDialog>([&](QFileDialog* d) {
        // The absolute path has no trailing slash, so it is compared with the plain folder path
        // although the call below passes one with a slash.
        startFolder = d->directory().absolutePath();
        filters = d->nameFilters();
        // Qt's own dialog, whose name filters match in any letter case.
        caseBlind = d->testOption(QFileDialog::DontUseNativeDialog) && !(d->filter() & QDir::CaseSensitive);
        d->selectFile(file);
        // The call is virtual, so QFileDialog's own accept still runs and takes over the selected
        // file.
        static_cast<QDialog*>(d)->accept();  // QFileDialog hides accept()
    });
    // Three spellings meet here: the pattern asks for *.QIF, the filter is shown as *.qif and the
    // file is called Bank.Qif, yet the file must come back as chosen.
    QCOMPARE(dialogs.chooseFile(folder.path() + QLatin1Char('/'), "*.QIF"), std::optional<QString>(file));
    QCOMPARE(startFolder, folder.path());
    QCOMPARE(filters, (QStringList{"QIF files (*.qif)", "All files (*)"}));
    QVERIFY(caseBlind);
}

void QtDialogsTest::fileDialogWithoutFolderHasNoPattern() {
    QtDialogs dialogs;
    QStringList filters;
    whenOpen<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        d->reject();
    });
    // Cancelling yields no value at all, which the caller can tell apart from a chosen path.
    QCOMPARE(dialogs.chooseFile(QString(), QString()), std::nullopt);
    QVERIFY(filters.filter(QStringLiteral("qif"), Qt::CaseInsensitive).isEmpty());
}

void QtDialogsTest::browseWindowOpensOnTheCurrentRow_data() {
    QTest::addColumn<int>("currentRow");
    QTest::newRow("a row deep in the table") << 2'500'000;
    // Rows count from 0, so with three million rows the last is 2,999,999 and this value is one
    // too far.
    QTest::newRow("past the last row") << 3'000'000;
}

// Three million rows: only the rows drawn are asked for.
void QtDialogsTest::browseWindowOpensOnTheCurrentRow() {
    QFETCH(int, currentRow);
    BrowseTable t;
    t.title = QStringLiteral("qifdata");
    t.columns = {QStringLiteral("Line"), QStringLiteral("qdata")};
    t.rowCount = 3'000'000;
    int asked = 0;
    t.cell = [&asked](int r, int c) {
        ++asked;
        return c == 0 ? QString::number(r + 1) : QStringLiteral("line %1").arg(r + 1);
    };
    t.currentRow = currentRow;

    QtDialogs dialogs;
    QString title;
    QStringList headers;
    int current = -2, lastShown = -2;
    bool currentInView = false, selected = false, editable = true;
    whenOpen<BrowseWindow>([&](BrowseWindow* w) {
        QTableView* v = w->view();
        title = w->windowTitle();
        for (int c = 0; c < v->model()->columnCount(); ++c)
            headers << v->model()->headerData(c, Qt::Horizontal).toString();
        current = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
        // In view with rows around it, not just at an edge.
        const auto inView = [v](int row) {
            return v->viewport()->rect().contains(v->visualRect(v->model()->index(row, 0)));
        };
        currentInView = inView(current) && inView(current - 5) && inView(current + 5);
        lastShown = v->rowAt(v->viewport()->height() - 1);
        editable = v->editTriggers() != QAbstractItemView::NoEditTriggers ||
                   (v->model()->flags(v->model()->index(0, 1)) & Qt::ItemIsEditable);
        selected = current >= 0 && v->selectionModel()->isRowSelected(current, {});
        w->reject();
    });
    dialogs.browse(t);
    QCOMPARE(title, QStringLiteral("qifdata"));
    QCOMPARE(headers, (QStringList{"Line", "qdata"}));
    QVERIFY(!editable);
    QVERIFY2(asked < 10'000, qPrintable(QString::number(asked)));
    if (currentRow < t.rowCount) {
        QCOMPARE(current, currentRow);
        QVERIFY(selected);
        QVERIFY(currentInView);
    } else {
        QCOMPARE(current, -1);
        QCOMPARE(lastShown, t.rowCount - 1);
    }
}

void QtDialogsTest::browseWindowLimitsColumnWidth() {
    BrowseTable t;
    t.columns = {"errcode", "errdate", "errmsg", "errmsg2"};
    t.rowCount = 3;
    t.cell = [](int, int c) { return c == 2 ? QString(200, QLatin1Char('m')) : QStringLiteral("E1"); };
    // The third column holds 200 characters and must be cut to the width of 50, while the two
    // characters of "E1" keep the first column narrower than the limit.
    t.columnChars = 50;
    BrowseWindow w(t);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.view()->columnWidth(2), w.widthForChars(50));
    QVERIFY(w.view()->columnWidth(0) < w.widthForChars(50));
}

// The rows line up by character; the selected ones copy as tab-separated lines, and the whole
// table saves as CSV with its column names, quoted where a field needs it.
void QtDialogsTest::browseWindowCopiesAndSavesRows() {
    BrowseTable t;
    t.title = "wkerrlog";
    t.columns = {"errcode", "errmsg"};
    t.rowCount = 3;
    t.cell = [](int r, int c) {
        return c == 0 ? QStringLiteral("E%1").arg(r) : QStringLiteral("say \"%1\", then").arg(r);
    };
    BrowseWindow w(t);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.view()->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
    w.view()->selectionModel()->select(w.view()->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.view()->selectionModel()->select(w.view()->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(w.selectedRowsText(), QStringLiteral("E0\tsay \"0\", then\nE2\tsay \"2\", then\n"));
    QCOMPARE(w.csvText(),
             QStringLiteral("errcode,errmsg\nE0,\"say \"\"0\"\", then\"\nE1,\"say \"\"1\"\", then\"\n"
                            "E2,\"say \"\"2\"\", then\"\n"));
    QTemporaryDir folder;
    QString error;
    QVERIFY(w.saveCsv(folder.filePath("errors.csv"), &error));
    QFile saved(folder.filePath("errors.csv"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), w.csvText());
    QVERIFY(!w.saveCsv(folder.filePath("missing/errors.csv"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(w.findChild<QPushButton*>("cmdSaveCsv"));
}

// Headings a person reads with the field names in their tooltips; the text column takes the
// spare width with its whole text in a tooltip; padding shows nowhere, copied or saved.
void QtDialogsTest::browseWindowReadsAsAPersonsTable() {
    const QString longText =
        QStringLiteral("A long message that says what went wrong ") + QString(150, QLatin1Char('!'));
    BrowseTable t;
    t.title = "Errors found in the file - wkerrlog";
    t.columns = {"errcode", "errmsg", "qifline"};
    t.headings = {"Code", "Message", ""};
    t.textColumn = 1;
    t.columnChars = 50;
    t.rowCount = 1;
    t.cell = [&](int, int c) {
        return c == 0   ? QStringLiteral("CAT1      ")
               : c == 1 ? longText + QString(40, ' ')
                        : QStringLiteral("7");
    };
    BrowseWindow w(t);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QAbstractItemModel* m = w.view()->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("errcode"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("qifline"));  // no heading given
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("CAT1"));
    QCOMPARE(m->index(0, 1).data(Qt::ToolTipRole).toString(), longText);
    QCOMPARE(w.view()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    // The text column has what the code and line columns leave.
    QVERIFY(w.view()->columnWidth(1) > w.view()->columnWidth(0) + w.view()->columnWidth(2));
    w.view()->selectRow(0);
    QCOMPARE(w.selectedRowsText(), "CAT1\t" + longText + "\t7\n");
    QCOMPARE(w.csvText(), "errcode,errmsg,qifline\nCAT1," + longText + ",7\n");
}

void QtDialogsTest::progressIsTitledWithTheStep() {
    QWidget screen;
    QtDialogs qt(&screen);
    qt.progress(QStringLiteral("Importing transactions"), 1, 10);
    auto* dialog = screen.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Importing transactions"));
    qt.endProgress();
}

void BS419S01Test::theScreenServicesProtocolRuns_data() {
    QTest::addColumn<bool>("flags");
    QTest::newRow("flags, in the other language") << true;
    QTest::newRow("no flags") << false;
}

// The main screen in the other language ends its caption with puVersText and the version.
void BS419S01Test::theScreenServicesProtocolRuns() {
    QFETCH(bool, flags);
    // The same case is used to prepare the host and to check the result, so the two cannot
    // disagree about the screen, the control, its English text or the flags.
    const ProtocolCase c{"BS419S01", "cmdGetFile", "Get a QIF file", flags};
    // The preparation runs as the fixture's setUp, so the language and flags are in place before
    // the model and screen are built.
    MainFixture f([&](Host& host) { prepareProtocol(host, c); });
    expectProtocolRan(*f.screen, f.home.host, c, "Import Quicken Data - BS419S01   Prog.Version:-  61",
                      translated("BS419S01") + " Version 61");
}

int main(int argc, char** argv) {
    // Must exist before any widget is created and outlive both test objects.
    QApplication app(argc, argv);
    int failed = 0;
    {
        // Each object lives in its own block, so the screen tests are gone before the dialog tests
        // start. Both runs get the same command line.
        BS419S01Test screen;
        failed += QTest::qExec(&screen, argc, argv);
    }
    {
        QtDialogsTest dialogs;
        failed += QTest::qExec(&dialogs, argc, argv);
    }
    return failed;
}

#include "bs419s01_test.moc"
