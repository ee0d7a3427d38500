#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "cli/import_command.h"
#include "data/database.h"
#include "models/import_wizard.h"
#include "models/imports_screen.h"
#include "screens/bs419s01.h"
#include "screens/bs419s08.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

// The sample posted once, then the main screen's session over the same folder.
struct ImportsScreenFixture {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;
    std::unique_ptr<ImportsScreen> model;
    std::unique_ptr<BS419S08> screen;

    ImportsScreenFixture() {
        ImportOptions options;
        options.file = Sample;
        options.statements = 2;
        options.yes = true;
        if (runImportCommand(home.host, options) != 0) qFatal("the sample did not import");
        wizard = openWizard(home.host, dialogs);
        model = std::make_unique<ImportsScreen>(wizard->session(), wizard->screenServices());
        model->open();
    }
    void show() {
        screen = std::make_unique<BS419S08>(*model);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    template <class W = QWidget>
    W* get(const QString& name) const {
        W* w = screen->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    qint64 liveTransactions() {
        Statement q = wizard->database().prepare("SELECT COUNT(*) FROM trans WHERE deleted = 0");
        q.step();
        return q.integer(0);
    }
};

}  // namespace

class BS419S08Test : public QObject {
    Q_OBJECT
private slots:
    void listsTheHistoryUnderItsNamesAndTexts();
    void undoAsksUndoesAndShowsTheResult();
    void aNoLeavesTheImportPosted();
    void zapsRightClickMenuOpensTheScreen();
};

void BS419S08Test::listsTheHistoryUnderItsNamesAndTexts() {
    ImportsScreenFixture f;
    f.show();
    QCOMPARE(f.screen->objectName(), QStringLiteral("BS419S08"));
    QCOMPARE(f.screen->windowTitle(), QStringLiteral("BS419S08 - Imports"));
    QVERIFY(f.screen->isModal());
    QCOMPARE(f.get<QLabel>("lblFormHead1")->text(),
             QStringLiteral("Imports into this database, newest first"));
    QCOMPARE(f.get<QLabel>("lblcolHeader")->text(), importsColumnHeading());
    auto* list = f.get<QListWidget>("IMPSx");
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("     1  ")), qPrintable(list->item(0)->text()));
    QVERIFY(list->item(0)->text().contains(QStringLiteral("quicken_sample.qif")));
    QVERIFY(list->item(0)->text().contains(QStringLiteral("Current Account")));
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("      12  posted")));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(f.get<QPushButton>("cmdUndo")->text(), QStringLiteral("Undo this import"));
    QVERIFY(f.get("cmdUndo")->isEnabled());
    QCOMPARE(f.get<QPushButton>("ESCAPE")->text(), QStringLiteral("Close"));
    for (const QString& name : f.model->state().names())
        QVERIFY2(f.screen->findChild<QWidget*>(name), qPrintable(name));
}

void BS419S08Test::undoAsksUndoesAndShowsTheResult() {
    ImportsScreenFixture f;
    f.show();
    f.dialogs.answers = {true};
    QTest::mouseClick(f.get("cmdUndo"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions.size(), std::size_t(1));
    QCOMPARE(f.dialogs.questions[0].message.title, QStringLiteral("Confirmation Required"));
    QVERIFY(f.dialogs.questions[0].message.text.startsWith(QStringLiteral("Undo import 1 of ")));
    QVERIFY(!f.dialogs.messages.empty());
    const Message& result = f.dialogs.messages.back();
    QCOMPARE(result.title, QStringLiteral("Information"));
    QVERIFY2(result.text.startsWith(QStringLiteral(
                 "Import 1 has been undone\n12 transactions and 4 statements are marked deleted\n")),
             qPrintable(result.text));
    QVERIFY(result.icon == Icon::Information);
    QVERIFY(f.get<QListWidget>("IMPSx")->item(0)->text().endsWith(QStringLiteral("undone")));
    QVERIFY(!f.get("cmdUndo")->isEnabled());
    QVERIFY(f.model->undoneAny());
    QCOMPARE(f.liveTransactions(), qint64(0));
}

void BS419S08Test::aNoLeavesTheImportPosted() {
    ImportsScreenFixture f;
    f.show();
    QTest::mouseClick(f.get("cmdUndo"), Qt::LeftButton);  // no answer scripted: No
    QCOMPARE(f.dialogs.messages.back().text, QStringLiteral("Undo has been cancelled"));
    QVERIFY(f.get<QListWidget>("IMPSx")->item(0)->text().endsWith(QStringLiteral("posted")));
    QVERIFY(!f.model->undoneAny());
    QCOMPARE(f.liveTransactions(), qint64(12));
}

// The menu is the button's only addition: a click on ZAP is still ZAP. Another user is refused
// before the screen opens.
void BS419S08Test::zapsRightClickMenuOpensTheScreen() {
    ImportsScreenFixture f;
    BS419S01 main(*f.wizard);
    auto* zap = main.findChild<QPushButton*>(QStringLiteral("cmdZAP"));
    QVERIFY(zap);
    QCOMPARE(zap->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* menu = zap->findChild<QMenu*>(QStringLiteral("mnuZAP"));
    QVERIFY(menu);
    QAction* imports = menu->findChild<QAction*>(QStringLiteral("actImports"));
    QVERIFY(imports);
    QCOMPARE(imports->text(), QStringLiteral("&Imports..."));
    f.home.host.dbUsercd = 2;
    f.wizard->host().dbUsercd = 2;
    imports->trigger();
    QCOMPARE(f.dialogs.messages.back().text,
             QStringLiteral("Access denied\n\nLog in as System Administrator to use this program"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BS419S08Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "bs419s08_test.moc"
