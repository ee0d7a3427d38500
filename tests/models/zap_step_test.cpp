// How the main screen runs ZAP: the confirmation screen, what the person is told, and the
// screen back at step 1. What ZAP empties, keeps and refuses is checked by the engine's ZAP
// tests.

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "data/schema.h"
#include "import/maintenance/zap.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "models/zap_confirmation.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/table_snapshot.h"
#include "support/temp_home.h"

namespace {

const QStringList Kept = {"seqnumbs", "syspaths"};

QStringList zapTables() {
    QStringList out;
    for (const QString& t : Schema::zapOpenOrder()) out << t;
    return out;
}

const Message Warning{QStringLiteral("Confirmation Required"),
                      QStringLiteral("WARNING:\n\nThis will delete ALL details from your database\n\n"
                                     "You must confirm your action in the next screen"),
                      Icon::Question};

std::string shown(const Message& m) {
    const char* icon = m.icon == Icon::Information ? "i" : m.icon == Icon::Question ? "?" : "!";
    return (m.title + QStringLiteral(" [") + icon + QStringLiteral("] ") + m.text).toStdString();
}

struct ZapFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override {
        wizard = openWizard(home.host, dialogs);
        // Two rows in every table, one of them marked deleted, and rows in tables ZAP keeps.
        for (const QString& t : zapTables() + Kept) {
            db().exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t).toUtf8());
            db().exec(QStringLiteral("INSERT INTO %1 (deleted) VALUES (1)").arg(t).toUtf8());
        }
        dialogs.clear();
    }
    Database& db() { return wizard->database(); }
    TableSnapshot everything() { return tableSnapshot(db(), zapTables() + Kept); }
    RecordingNavigator& navigator() { return recordingNavigator(*wizard); }
    void confirmOnScreen() {
        navigator().onScreen<ZapConfirmation>("BS419S06", [](ZapConfirmation& s) {
            s.optionChosen(1);
            s.goOn();
        });
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : dialogs.messages) out.push_back(shown(m));
        return out;
    }
    QStringList safetyCopies() const {
        return QDir(home.host.dataFolder())
            .entryList({QStringLiteral("tallivar-before-zap-*")}, QDir::Files | QDir::Dirs);
    }
};

}  // namespace

TEST_F(ZapFixture, TheConfirmationScreenOpensOnCancel) {
    ZapConfirmation screen(wizard->session(), wizard->screenServices());
    EXPECT_EQ(screen.name(), "BS419S06");
    EXPECT_EQ(screen.caption(), "BS419S06 - ZAP all data");
    EXPECT_TRUE(screen.isModal());
    EXPECT_EQ(screen.options(),
              (QStringList{"I wish to delete ALL data  in this database", "I wish to Cancel this action"}));
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"lblFormHead1", "Confirm your action"},
        {"lblFormHead2", "ALL data will be deleted from this database"},
        {"lblDataSource", "Data Source: Core data folder"},
        {"cmdGoOn", "Delete ALL data"},
        {"cmdCancel", "Cancel"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(screen.state().text(name), text) << name;
    EXPECT_EQ(screen.state().value("OG1"), 2);
    EXPECT_FALSE(screen.state().isEnabled("cmdGoOn"));
    screen.goOn();  // cannot be clicked
    EXPECT_FALSE(screen.isClosed());

    screen.optionChosen(1);
    EXPECT_TRUE(screen.state().isEnabled("cmdGoOn"));
    screen.optionChosen(2);
    EXPECT_FALSE(screen.state().isEnabled("cmdGoOn"));
    screen.optionChosen(1);
    screen.goOn();
    EXPECT_TRUE(screen.goZap());
    EXPECT_TRUE(screen.isClosed());

    home.host.fipath = QStringLiteral("/srv/books/");
    EXPECT_EQ(ZapConfirmation(wizard->session(), wizard->screenServices()).state().text("lblDataSource"),
              "Data Source: /srv/books/");
}

TEST_F(ZapFixture, RefusedOrCancelledNothingIsEmptied) {
    struct Case {
        const char* name;
        int usercd;
        std::function<void(ZapConfirmation&)> person;  // empty: the screen is closed as it opened
        std::vector<std::string> shown;
        int screensOpened;
    };
    const std::string cancelled = "Information [?] ZAP has been cancelled";
    const Case cases[] = {
        {"not the administrator",
         2,
         {},
         {"Warning [?] Access denied\n\nLog in as System Administrator to use this program"},
         0},
        {"Cancel", 1, [](ZapConfirmation& s) { s.cancel(); }, {shown(Warning), cancelled}, 1},
        {"closed", 1, {}, {shown(Warning), cancelled}, 1},
        {"chose to delete, then cancelled",
         1,
         [](ZapConfirmation& s) {
             s.optionChosen(1);
             s.optionChosen(2);
             s.goOn();
             s.close();
         },
         {shown(Warning), cancelled},
         1},
    };
    const TableSnapshot before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        navigator().opened.clear();
        home.host.dbUsercd = c.usercd;
        if (c.person)
            navigator().onScreen<ZapConfirmation>("BS419S06", c.person);
        else
            navigator().onScreen<ZapConfirmation>("BS419S06", [](ZapConfirmation&) {});
        const ZapResult result = zapAllData(*wizard);
        EXPECT_FALSE(result.zapped);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(navigator().timesOpened("BS419S06"), c.screensOpened);
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(safetyCopies().isEmpty());
    }
    EXPECT_EQ(wizard->offdoing, "BS419S06");
}

TEST_F(ZapFixture, ZapEmptiesTheListedTablesKeepsACopyAndStartsAgainFromStepOne) {
    wizard->setviz(true);
    wizard->state().setText("fname", QStringLiteral("/somewhere/file.qif"));
    home.host.pu419S01A = 3;
    confirmOnScreen();

    const ZapResult result = zapAllData(*wizard);

    ASSERT_TRUE(result.zapped);
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            shown(Warning), "Information [i] Files have been zapped\nThe data as it was before is kept in " +
                                result.safetyCopy.toStdString()}));

    // Back at step 1: every step and notice hidden, no file named.
    EXPECT_EQ(home.host.pu419S01A, 1);
    for (const QString& name : ImportWizard::stepGroup() + ImportWizard::noticeGroup())
        EXPECT_FALSE(wizard->state().isVisible(name)) << name.toStdString();
    EXPECT_EQ(wizard->state().text("fname"), "None");
}
