#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/install_paths.h"
#include "core/version.h"
#include "data/bookkeeping.h"
#include "data/caption_store.h"
#include "data/flag_store.h"
#include "models/bypass_confirmation.h"
#include "models/imports_screen.h"
#include "models/opening_balance_editor.h"
#include "models/review_screen.h"
#include "models/split_view.h"
#include "models/start_screen.h"
#include "models/zap_confirmation.h"
#include "screens/bs419s00.h"
#include "screens/bs419s01.h"
#include "screens/bs419s02.h"
#include "screens/bs419s03.h"
#include "screens/bs419s04.h"
#include "screens/bs419s06.h"
#include "screens/bs419s07.h"
#include "screens/bs419s08.h"
#include "services/screen_services.h"
#include "services/shipped_content.h"
#include "support/every_screen.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

// Every screen with the captions and flags the program ships: each shipped caption names a
// control of its screen and carries that control's design text; the screen opens in either
// language with every caption of the other one, reads whole (no caption is narrower than its
// text needs), and turns back to its design captions with its flag. With BS419_SCREENSHOTS set
// to a folder, each screen is also saved there as a picture in both languages.

namespace {

// The account, the run and both staged transactions use this one number, which ties them together.
constexpr int Checking = 7;

// One row of captions.tsv. An empty path marks the caption of the window itself, not that of a
// control in it.
struct ShippedCaption {
    QString screen, path, control, english, other;
    // Rows with this set are left out of the comparisons of shown texts, but they must still name
    // an existing control.
    bool canvary = false;
};

// Reads the file afresh on every call and keeps the order of its rows, on which the comparison of
// the two caption lists depends.
std::vector<ShippedCaption> shippedCaptions() {
    QFile file(QDir(programDataFolder()).filePath(QStringLiteral("captions.tsv")));
    // qFatal ends the run. An empty list returned here would let the caption comparisons pass
    // without comparing anything.
    if (!file.open(QIODevice::ReadOnly)) qFatal("no captions.tsv in %s", qPrintable(programDataFolder()));
    std::vector<ShippedCaption> out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Also drops the empty piece that split() leaves after a final line break.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // split() keeps empty fields, so a row without a path still has its control in f[2]. A row
        // needs at least six columns, as f[5] is read below.
        const QStringList f = line.split(QLatin1Char('\t'));
        out.push_back({f[0], f[1], f[2], f[3], f[4], f[5] == QLatin1String("1")});
    }
    return out;
}

// The name the screen services know a screen code by.
QString servicesNameOf(const QString& code) {
    // The two confirmation screens share one set of caption rows: BS419S07 is looked up as
    // BS419S06, and other codes stand for themselves.
    return code == QLatin1String("BS419S07") ? QStringLiteral("BS419S06") : code;
}

// Labels and buttons, check boxes and radio buttons included, give their text. Other widgets give
// an empty string, which cutOff() takes as nothing to measure.
QString captionOf(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) return button->text();
    return {};
}

// The shipped captions of the screen that the window shows, as "control=caption" for the
// controls and "(screen)=caption" for the window; `other` picks the language.
QStringList expectedCaptions(const QString& code, const QWidget& window, bool other) {
    QStringList out;
    for (const ShippedCaption& c : shippedCaptions()) {
        if (c.screen != servicesNameOf(code) || c.canvary) continue;
        if (c.path.isEmpty()) {
            if (other)
                out << "(screen)=" + c.other + (code == QLatin1String("BS419S01") ? " Version 61" : "");
            continue;
        }
        const QWidget* control = window.findChild<QWidget*>(c.control);
        if (!control) continue;  // a control of the other screen of the same name
        out << c.control + "=" + (other && !c.other.isEmpty() ? c.other : c.english);
    }
    return out;
}

QStringList shownCaptions(const QString& code, const QWidget& window, bool other) {
    QStringList out;
    for (const ShippedCaption& c : shippedCaptions()) {
        if (c.screen != servicesNameOf(code) || c.canvary) continue;
        if (c.path.isEmpty()) {
            if (other) out << "(screen)=" + window.windowTitle();
            continue;
        }
        if (const QWidget* control = window.findChild<QWidget*>(c.control))
            out << c.control + "=" + captionOf(*control);
    }
    return out;
}

// The labels and buttons showing less than their text needs.
QStringList cutOff(const QWidget& window) {
    QStringList out;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget shows when the window does, which leaves out
        // hidden controls and those on pages not in front.
        if (!w->isVisibleTo(&window) || captionOf(*w).trimmed().isEmpty()) continue;
        // A button 80 wide whose text needs 95 is listed by its object name, which then appears in
        // the failure message.
        if (w->width() < w->minimumSizeHint().width()) out << w->objectName();
    }
    return out;
}

// Does nothing while the variable is unset or empty. The folder is created if need be, and the
// file name carries screen and language, such as BS419S01-fr.png.
void saveScreenshot(QWidget& window, const QString& code, bool other) {
    const QString folder = qEnvironmentVariable("BS419_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(code, other ? "fr" : "en")));
}

}  // namespace

// Qt Test runs the private slots in the order declared here. The slot ending in _data supplies the
// rows for the slot of the same name without that ending.
class ShippedCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void theShippedContentLoadsOnceIntoEmptyTables();
    void everyShippedCaptionNamesAControlWithItsDesignText();
    void everyScreenOpensInEitherLanguageAndReadsWhole_data();
    void everyScreenOpensInEitherLanguageAndReadsWhole();
};

void ShippedCaptionsTest::theShippedContentLoadsOnceIntoEmptyTables() {
    TempHome home;
    const ShippedContent loaded = loadShippedContent(home.path(), programDataFolder());
    QCOMPARE(loaded.captions, static_cast<int>(shippedCaptions().size()));
    QCOMPARE(loaded.languages, 1);
    QCOMPARE(loaded.flags, 2);
    for (int flagno : {1, 2}) {
        const std::optional<QByteArray> picture = FlagStore(home.path()).picture(flagno);
        QVERIFY(picture);
        QVERIFY(!QImage::fromData(*picture).isNull());
    }
    // The screens that name the program's version get it on loading; the others are as shipped.
    CaptionStore captions(home.path());
    QCOMPARE(captions.find("BS419S01", "", "BS419S01")->ecaption,
             QStringLiteral("Import Quicken Data - BS419S01   Prog.Version:-  %1").arg(ProgramVersion));
    QCOMPARE(
        captions.find("BS419S00", "", "BS419S00")->ecaption,
        QStringLiteral("Importing data from a QIF file- BS419S00   Prog.Version:-  %1").arg(ProgramVersion));
    QCOMPARE(captions.find("BS419S02", "", "BS419S02")->ecaption,
             QStringLiteral("Import Transactions from a QIF file- BS419S02"));
    const ShippedContent again = loadShippedContent(home.path(), programDataFolder());
    QCOMPARE(again.captions + again.languages + again.flags, 0);
}

// The controls of screens that share a name (the two confirmations) are the controls of either.
void ShippedCaptionsTest::everyShippedCaptionNamesAControlWithItsDesignText() {
    EveryScreen screens(false);
    QSet<QString> controls;
    for (const char* code :
         {"BS419S00", "BS419S01", "BS419S02", "BS419S03", "BS419S04", "BS419S06", "BS419S07", "BS419S08"}) {
        const std::unique_ptr<QWidget> window = screens.window(code);
        for (const QWidget* w : window->findChildren<QWidget*>())
            controls.insert(servicesNameOf(code) + "." + w->objectName());
    }
    QStringList unknown;
    for (const ShippedCaption& c : shippedCaptions())
        if (!c.path.isEmpty() && !controls.contains(c.screen + "." + c.control))
            unknown << c.screen + "." + c.control;
    QCOMPARE(unknown, QStringList());
}

void ShippedCaptionsTest::everyScreenOpensInEitherLanguageAndReadsWhole_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("other");
    for (const char* code :
         {"BS419S00", "BS419S01", "BS419S02", "BS419S03", "BS419S04", "BS419S06", "BS419S07", "BS419S08"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 English").arg(code)))
            << QString::fromLatin1(code) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 French").arg(code))) << QString::fromLatin1(code) << true;
    }
}

void ShippedCaptionsTest::everyScreenOpensInEitherLanguageAndReadsWhole() {
    QFETCH(QString, code);
    QFETCH(bool, other);
    EveryScreen screens(other);
    const std::unique_ptr<QWidget> window = screens.window(code);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    saveScreenshot(*window, code, other);
    QCOMPARE(shownCaptions(code, *window, other), expectedCaptions(code, *window, other));
    const QStringList cut = cutOff(*window);
    QVERIFY2(cut.isEmpty(), qPrintable("cut off: " + cut.join(", ")));

    // The flag turns the screen to the other language and back.
    QWidget* flag = window->findChild<QWidget*>(QStringLiteral("FLAG"));
    QVERIFY(flag && flag->isVisibleTo(window.get()));
    QTest::mouseClick(flag, Qt::LeftButton);
    QCOMPARE(shownCaptions(code, *window, !other), expectedCaptions(code, *window, !other));
    QTest::mouseClick(flag, Qt::LeftButton);
    QCOMPARE(shownCaptions(code, *window, other), expectedCaptions(code, *window, other));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShippedCaptionsTest test;
    // qExec returns the number of failed tests, so the process exits with zero when they all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "shipped_captions_test.moc"
