#include <gtest/gtest.h>

#include <QDir>

#include "cli/import_command.h"
#include "data/database.h"
#include "models/import_wizard.h"
#include "models/imports_screen.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"
#include "support/test_server.h"

// "Imports" of ZAP's right-click menu: the screen opens over the main screen, and after an
// undo the main screen is back at step 1, as after a ZAP.

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

struct ImportsStepFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override {
        ImportOptions options;
        options.file = Sample;
        options.yes = true;
        ASSERT_EQ(runImportCommand(home.host, options), 0);
        wizard = openWizard(home.host, dialogs);
        dialogs.files = {Sample};
        wizard->getFile();  // a file chosen: steps shown, the run's record begun
        dialogs.clear();
    }
    RecordingNavigator& navigator() { return recordingNavigator(*wizard); }
};

TEST_F(ImportsStepFixture, AnUndoOnTheScreenTakesTheMainScreenBackToStepOne) {
    ASSERT_TRUE(wizard->state().isVisible("cmdCAT"));
    navigator().onScreen<ImportsScreen>("BS419S08", [&](ImportsScreen& s) {
        ASSERT_EQ(s.entries().size(), 1u);
        dialogs.answers = {true};
        s.undoPicked();
        s.close();
    });
    showImports(*wizard);
    EXPECT_EQ(navigator().opened, QStringList{"BS419S08"});
    EXPECT_EQ(wizard->offdoing, "BS419S08");
    EXPECT_FALSE(wizard->state().isVisible("cmdCAT"));
    EXPECT_EQ(wizard->state().text("fname"), QStringLiteral("None"));
    EXPECT_EQ(wizard->run().fname, RunValues::initchar);
    EXPECT_FALSE(wizard->session().importRecord().active());
}

TEST_F(ImportsStepFixture, ClosedWithoutAnUndoTheMainScreenStaysAsItWas) {
    navigator().onScreen<ImportsScreen>("BS419S08", [](ImportsScreen& s) { s.close(); });
    showImports(*wizard);
    EXPECT_TRUE(wizard->state().isVisible("cmdCAT"));
    EXPECT_TRUE(wizard->session().importRecord().active());
}

TEST_F(ImportsStepFixture, AnotherUserIsRefusedBeforeTheScreenOpens) {
    wizard->host().dbUsercd = 2;
    showImports(*wizard);
    EXPECT_TRUE(navigator().opened.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Warning");
    EXPECT_EQ(dialogs.messages[0].text,
              "Access denied\n\nLog in as System Administrator to use this program");
}

// On books on a PostgreSQL server the screen lists the history and undoes as on a file.
TEST(ImportsScreenOnAServer, ListsUndoesAndShowsTheResult) {
    REQUIRE_TEST_SERVER();
    TestSchema schema;
    TempHome home;
    home.host.fipath = schema.ownerSetting();
    ImportOptions options;
    options.file = Sample;
    options.yes = true;
    ASSERT_EQ(runImportCommand(home.host, options), 0);
    RecordingDialogs dialogs;
    const std::unique_ptr<ImportWizard> wizard = openWizard(home.host, dialogs);
    recordingNavigator(*wizard).onScreen<ImportsScreen>("BS419S08", [&](ImportsScreen& s) {
        ASSERT_EQ(s.entries().size(), 1u);
        EXPECT_EQ(s.entries()[0].bank_desc, "Current Account");
        dialogs.answers = {true};
        s.undoPicked();
        s.close();
    });
    showImports(*wizard);
    ASSERT_FALSE(dialogs.messages.empty());
    // The safety copy of books on a server is in the program folder.
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(
        QStringLiteral("Import 1 has been undone\n12 transactions and 2 statements are marked deleted\nThe "
                       "data as it was before is kept in %1/tallivar-before-undo-1-")
            .arg(home.path())))
        << dialogs.messages.back().text.toStdString();
    EXPECT_EQ(ServerConnection(ServerLocation::parse(schema.ownerSetting()))
                  .value("SELECT count(*) FROM trans WHERE NOT deleted")
                  .toStdString(),
              "0");
}

}  // namespace
