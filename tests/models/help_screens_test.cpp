#include <gtest/gtest.h>

#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "data/guide_links.h"
#include "data/message_store.h"
#include "data/syspaths.h"
#include "data/user_prefs.h"
#include "models/guide_options.h"
#include "models/help_message.h"
#include "models/import_wizard.h"
#include "models/screen_help.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString Placeholder = QStringLiteral(
    "Message to MERIDO GUY\nThis record did not exist but has been created.\nEdit as required and save");

// A program folder whose message store knows language 1 and the help texts of BS419S0204.
struct HelpFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override { wizard = openWizard(home.host, dialogs); }
    void storeLanguage() {
        wizard->database().exec("INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'En attente')");
    }
    void storeMessage(const QString& code, const QString& english, const QString& other) {
        MessageStore(home.host.programFolder).add(StoredMessage{code, 1, english, other, "Clear All"});
    }
    void flags(bool shown, int eflag, int oflag) {
        home.host.puShowflag = shown;
        home.host.eflag = eflag;
        home.host.oflag = oflag;
    }
    std::unique_ptr<HelpMessage> openHelp(const QString& code) {
        auto help = std::make_unique<HelpMessage>(wizard->session(), wizard->screenServices(), code);
        help->open();
        return help;
    }
    std::optional<StoredMessage> stored(const QString& code) {
        return MessageStore(home.host.programFolder).find(code);
    }
    QStringList shown(const ScreenModel& m, const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            if (m.state().isVisible(n)) out << n;
        return out;
    }
};

const QStringList HelpControls = {"Mesage",   "cmdClose", "masterEdit", "cmdPRINT",  "UGlink",
                                  "UGremURL", "mkLink",   "SaveLink",   "cmdClose2", "FLAG"};

TEST_F(HelpFixture, TheMessageShowsAndPrints) {
    storeLanguage();
    storeMessage("BS419S0204", "Clear All marks every transaction cleared.", "Tout marquer.");
    GuideLinks(home.host.programFolder).add({0, "UG419S0204", "Clear All", "a.html", "a.html"});
    auto help = openHelp("BS419S0204");
    EXPECT_EQ(help->caption(), "Help Message  -  BS000S01");
    EXPECT_EQ(help->state().text("Mesage"), "Clear All marks every transaction cleared.");
    // A fresh host.ini shows the two shipped flags.
    EXPECT_EQ(shown(*help, HelpControls), (QStringList{"Mesage", "cmdClose", "cmdPRINT", "UGlink", "FLAG"}));
    EXPECT_EQ(help->state().text("UGlink"), "User Guide (Screenshots with examples)");
    EXPECT_TRUE(dialogs.messages.empty());
    help->print();
    ASSERT_EQ(dialogs.printed.size(), 1u);
    EXPECT_EQ(dialogs.printed[0].text, "Clear All marks every transaction cleared.");
}

// The help screen for BS419S0202 looks for UG419S0202; without that row there is no link.
TEST_F(HelpFixture, TheGuideLinkOfTheMessageAndItsPage) {
    storeLanguage();
    storeMessage("BS419S0202", "Appending.", "");
    auto without = openHelp("BS419S0202");
    EXPECT_EQ(without->guideCode(), "UG419S0202");
    EXPECT_FALSE(without->state().isVisible("UGlink"));

    QTemporaryDir guide;
    QFile page(QDir(guide.path()).filePath("UG419S0201.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    home.host.ugLocPath = guide.path();
    home.host.puUserGuid = "L";
    GuideLinks(home.host.programFolder)
        .add({0, "UG419S0202", "Append", "UG419S0201.html#append", "UG419S0201.html#append"});
    auto with = openHelp("BS419S0202");
    EXPECT_TRUE(with->state().isVisible("UGlink"));
    with->guideLinkClicked();
    QUrl expected = QUrl::fromLocalFile(QFileInfo(page.fileName()).canonicalFilePath());
    expected.setFragment("append");
    EXPECT_EQ(dialogs.links, std::vector<QUrl>{expected});
}

TEST_F(HelpFixture, TheLanguageAndItsFlags) {
    storeLanguage();
    storeMessage("BS419S0204", "English text", "Texte");
    storeMessage("BS419S0203", "Only English", "");
    const struct {
        const char* why;
        bool shown;
        int eflag, oflag;
        bool altlang;
        const char* code;
        QString text;
        bool flagShown;
        bool changeEnabled;
    } cases[] = {
        {"no flags shown", false, 1, 2, true, "BS419S0204", "English text", false, true},
        {"English", true, 1, 2, false, "BS419S0204", "English text", true, true},
        {"the other language", true, 1, 2, true, "BS419S0204", "Texte", true, true},
        {"not translated yet", true, 1, 2, true, "BS419S0203", "Only English", true, true},
        {"a flag number 0", true, 0, 2, true, "BS419S0204", "No Flags: DO NOT EDIT", false, false},
        {"the other flag number 0", true, 1, 0, false, "BS419S0204", "No Flags: DO NOT EDIT", false, false},
        {"a missing message", true, 1, 2, true, "BS419S0299", Placeholder, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        flags(c.shown, c.eflag, c.oflag);
        home.host.PA_altlang = c.altlang;
        auto help = openHelp(c.code);
        EXPECT_EQ(help->state().text("Mesage"), c.text);
        EXPECT_EQ(help->state().isVisible("FLAG"), c.flagShown);
        EXPECT_EQ(help->state().isEnabled("masterEdit"), c.changeEnabled);
    }
    EXPECT_FALSE(stored("BS419S0299"));  // only a maintainer's opening adds the message
}

TEST_F(HelpFixture, TheFlagSwitchesTheText) {
    storeLanguage();
    storeMessage("BS419S0204", "English text", "Texte");
    flags(true, 1, 2);
    auto help = openHelp("BS419S0204");
    // As the screen services click it: through the screen model, whose altlang they read to
    // switch the captions and the flag picture.
    ScreenModel& screen = *help;
    screen.flagClicked();
    EXPECT_TRUE(screen.altlang);
    EXPECT_EQ(help->state().text("Mesage"), "Texte");
    EXPECT_EQ(help->state().value("FLAG"), 2);
    help->flagClicked();
    EXPECT_EQ(help->state().text("Mesage"), "English text");
    EXPECT_EQ(help->state().value("FLAG"), 1);
}

TEST_F(HelpFixture, WithoutALanguageNobodyEdits) {
    home.host.meridoguy = true;
    const struct {
        const char* why;
        bool messages;
        QString title;
        QString text;
    } cases[] = {
        {"no messages", false, "ERROR", "Messages file is empty. Cannot determine Language code"},
        {"no language row", true, "Warning", "Record not found in Language"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.messages) storeMessage("BS419S0204", "English text", "");
        dialogs.clear();
        auto help = openHelp("BS419S0204");
        EXPECT_FALSE(help->isMaintainer());
        EXPECT_EQ(help->caption(), "Help Message  -  BS000S01");
        EXPECT_FALSE(help->state().isVisible("masterEdit"));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
    }
}

struct MaintainerFixture : HelpFixture {
    void SetUp() override {
        HelpFixture::SetUp();
        home.host.meridoguy = true;
        storeLanguage();
    }
};

TEST_F(MaintainerFixture, AMissingMessageIsCreatedForTheMaintainer) {
    storeMessage("BS419S0204", "English text", "");
    auto help = openHelp("BS419S0299");
    EXPECT_TRUE(help->isMaintainer());
    EXPECT_EQ(help->caption(), "Help Message  -  BS000S01    BS419S0299");
    EXPECT_EQ(help->state().text("Mesage"), Placeholder);
    ASSERT_TRUE(stored("BS419S0299"));
    EXPECT_EQ(stored("BS419S0299")->mesage, "");
    EXPECT_EQ(shown(*help, HelpControls),
              (QStringList{"Mesage", "masterEdit", "cmdPRINT", "UGremURL", "mkLink", "cmdClose2", "FLAG"}));
}

// Change stores the box into the field of the language it shows; the other field, when empty,
// gets the language's pending text or "Translation pending".
TEST_F(MaintainerFixture, ChangeStoresIntoTheLanguageShown) {
    flags(true, 1, 2);
    const struct {
        const char* why;
        QString english, other;
        bool showOther;
        QString mesage, omesage;
    } cases[] = {
        {"English, not translated", "Old", "", false, "New text", "En attente"},
        {"English, translated", "Old", "Ancien", false, "New text", "Ancien"},
        {"the other language", "Old", "Ancien", true, "Old", "New text"},
        {"the other language, no English", "", "", true, "Translation pending", "New text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        wizard->database().exec("DELETE FROM messages");
        storeMessage("BS419S0204", c.english, c.other);
        home.host.PA_altlang = c.showOther;
        auto help = openHelp("BS419S0204");
        EXPECT_EQ(help->state().text("Mesage"),
                  c.showOther ? c.other : c.english);  // a maintainer sees the real field
        help->messageEdited("New text");
        help->change();
        EXPECT_TRUE(help->isClosed());
        EXPECT_EQ(stored("BS419S0204")->mesage, c.mesage);
        EXPECT_EQ(stored("BS419S0204")->omesage, c.omesage);
    }
}

TEST_F(MaintainerFixture, ChangeNeverStoresTheNoFlagsWarning) {
    storeMessage("BS419S0204", "English text", "Texte");
    flags(true, 0, 2);
    auto help = openHelp("BS419S0204");
    EXPECT_EQ(help->state().text("Mesage"), "No Flags: DO NOT EDIT");
    EXPECT_FALSE(help->state().isEnabled("masterEdit"));
    help->change();
    EXPECT_FALSE(help->isClosed());
    EXPECT_EQ(stored("BS419S0204")->mesage, "English text");
    EXPECT_EQ(stored("BS419S0204")->omesage, "Texte");
}

TEST_F(MaintainerFixture, ChangeOfAMessageDeletedMeanwhileSaysSo) {
    storeMessage("BS419S0204", "English text", "");
    auto help = openHelp("BS419S0204");
    wizard->database().exec("DELETE FROM messages");
    help->change();
    EXPECT_EQ(dialogs.waits, QStringList{"ERROR- Record not found. Press a key"});
    EXPECT_TRUE(help->isClosed());
}

TEST_F(MaintainerFixture, MakeAndSaveTheGuideLink) {
    storeMessage("BS419S0204", "English text", "");
    auto help = openHelp("BS419S0204");
    help->saveLink();
    EXPECT_EQ(dialogs.texts(), QStringList{"NOT FOUND in UGLINKS"});
    help->makeLink();
    EXPECT_FALSE(help->state().isVisible("mkLink"));
    EXPECT_TRUE(help->state().isVisible("SaveLink"));
    std::optional<GuideLink> link = GuideLinks(home.host.programFolder).find("UG419S0204");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->descript, "Clear All");
    help->makeLink();
    EXPECT_EQ(dialogs.last().text, "Already exists in UGLINKS");

    dialogs.clear();
    help->linkAddressEdited("   ");
    help->saveLink();
    EXPECT_EQ(dialogs.texts(), QStringList{"URL is required"});
    help->linkAddressEdited(" UG419S0201.html#clearall ");
    help->saveLink();
    EXPECT_EQ(dialogs.last().title, "Info");
    EXPECT_EQ(dialogs.last().icon, Icon::Information);
    EXPECT_EQ(dialogs.last().text,
              "UG419S0201.html#clearall  - Has been save to REMOTE and LOCAL in UGLINKS");
    link = GuideLinks(home.host.programFolder).find("UG419S0204");
    EXPECT_EQ(link->UGremURL, "UG419S0201.html#clearall");
    EXPECT_EQ(link->UGlocURL, "UG419S0201.html#clearall");

    // A link without a description takes the message's.
    GuideLink bare = *link;
    bare.descript.clear();
    GuideLinks(home.host.programFolder).update(bare);
    help->saveLink();
    EXPECT_EQ(dialogs.last().text,
              "UG419S0201.html#clearall  - Has been save to REMOTE and LOCAL in UGLINKS\n"
              "Descript: Clear All Also saved in UGlinks");
    EXPECT_EQ(GuideLinks(home.host.programFolder).find("UG419S0204")->descript, "Clear All");
}

// The options screen: the choice is saved in userpref, adding the user's row when there is none.
TEST_F(HelpFixture, TheGuideChoiceIsSavedForTheUser) {
    home.host.puusercd = 5;
    const struct {
        const char* why;
        QString before;
        int option;
        QString after;
    } cases[] = {{"no row yet: added", "L", 1, "R"}, {"a row: updated", "R", 2, "L"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dialogs.clear();
        home.host.puUserGuid = c.before;
        GuideOptions options(wizard->session(), wizard->screenServices(), wizard->navigator());
        options.open();
        EXPECT_EQ(options.state().value("OG1"), c.before == "R" ? 1 : 2);
        options.optionChosen(c.option);
        options.change();
        EXPECT_EQ(home.host.puUserGuid, c.after);
        EXPECT_EQ(UserPrefs(home.host.programFolder).UserGuid(5), c.after);
        EXPECT_EQ(dialogs.texts(), QStringList{"Your preferences have been saved"});
        EXPECT_EQ(dialogs.last().title, "Warning");
        EXPECT_TRUE(options.isClosed());
    }
    EXPECT_EQ(wizard->database().rawCount("userpref"), 1);
}

TEST_F(HelpFixture, TheLocalFolderIsChosenAndSaved) {
    home.host.ugLocPath = "./";
    GuideOptions options(wizard->session(), wizard->screenServices(), wizard->navigator());
    options.open();
    EXPECT_EQ(options.caption(), "BS100S04 - User Guide Options");
    EXPECT_EQ(options.state().text("UGpath"), home.host.programFolder + "/");
    EXPECT_FALSE(options.state().isEnabled("cmdChangeLUG"));
    EXPECT_FALSE(options.state().isVisible("hypUG"));

    options.getFolder();  // cancelled: the box keeps its folder, and Save is offered all the same
    EXPECT_EQ(dialogs.folderDialogs, QStringList{home.host.programFolder +
                                                 "/ | User Guide location on my Computer | Select a folder"});
    EXPECT_TRUE(options.state().isEnabled("cmdChangeLUG"));
    dialogs.folders.push_back(QStringLiteral("/srv/guide"));
    options.getFolder();
    EXPECT_EQ(options.state().text("UGpath"), "/srv/guide");
    options.changeLocation();
    EXPECT_EQ(home.host.ugLocPath, "/srv/guide");
    EXPECT_EQ(Syspaths(home.host.programFolder).UGlocpath(), "/srv/guide");
    EXPECT_EQ(dialogs.last().title, "Information");
    EXPECT_EQ(dialogs.last().icon, Icon::Information);
    EXPECT_EQ(dialogs.last().text, "The new User Guide Location on this computer has been saved");
    EXPECT_FALSE(options.state().isEnabled("cmdChangeLUG"));

    dialogs.folders.push_back(QString());
    options.getFolder();
    options.changeLocation();
    EXPECT_EQ(dialogs.last().text, "Invalid Folder Name");
    EXPECT_EQ(home.host.ugLocPath, "/srv/guide");
}

TEST_F(HelpFixture, TheOptionsScreenOpensItsHelpAndItsPages) {
    GuideOptions options(wizard->session(), wizard->screenServices(), wizard->navigator());
    options.open();
    QStringList codes;
    recordingNavigator(*wizard).onScreen<HelpMessage>("BS000S01",
                                                      [&](HelpMessage& m) { codes << m.Ocallcode(); });
    options.help();
    options.help2();
    EXPECT_EQ(codes, (QStringList{"BS100S0401", "BS100S0402"}));
    EXPECT_EQ(options.offdoing, "BS000S01");
    options.activated();
    EXPECT_EQ(options.offdoing, "");

    home.host.ugRemPath.clear();
    GuideLinks(home.host.programFolder)
        .add({0, "UG100S0403", "", "UG100S0401.html#online", "UG100S0401.html#online"});
    dialogs.clear();
    options.onlineGuideClicked();
    options.localGuideClicked();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(
        dialogs.messages[0].text.contains("no address of the on-line User Guide (ugRemPath) for UG100S0403"));
    EXPECT_TRUE(dialogs.messages[1].text.contains("URL record not found in UGLINKS for UG100S0404"));
}

// The link of every screen, with its right-click menu, and the menu of the balloon box.
TEST_F(HelpFixture, TheScreensLinkAndItsMenus) {
    ScreenHelp help(*wizard, wizard->session(), wizard->screenServices(), &wizard->navigator());
    EXPECT_EQ(help.guideCode(), "UG419S0101");
    ShortMenu menu = help.guideLinkMenu();
    QStringList prompts;
    for (const MenuEntry& e : menu) prompts << (e.isSeparator() ? "-" : e.prompt + " " + e.accessKey);
    EXPECT_EQ(prompts,
              (QStringList{"User Guide-Online U", "-", "User Guide-Local U", "-", "User Guide Options U"}));

    home.host.windowshade = true;
    menu[4].chosen();
    EXPECT_EQ(recordingNavigator(*wizard).opened, QStringList{"BS100S04"});
    EXPECT_EQ(wizard->offdoing, "UGOPTS");
    EXPECT_TRUE(wizard->state().isVisible("lbImage"));

    GuideLinks(home.host.programFolder).add({0, "UG419S0101", "", "UG419S0101.html", "UG419S0101.html"});
    home.host.ugRemPath = "https://guide.tallivar.example/";
    home.host.puUserGuid = "R";
    help.guideLinkClicked();
    menu[0].chosen();
    EXPECT_EQ(dialogs.links, (std::vector<QUrl>{QUrl("https://guide.tallivar.example/UG419S0101.html"),
                                                QUrl("https://guide.tallivar.example/UG419S0101.html")}));

    dialogs.clear();
    const ShortMenu box = help.balloonBoxMenu();
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].prompt, "User Guide-Online");
    EXPECT_EQ(box[1].prompt, "User Guide-Local");
    box[1].chosen();
    EXPECT_TRUE(dialogs.last().text.contains("URL record not found in UGLINKS for chkBALLOON"));

    ScreenHelp withoutNavigator(*wizard, wizard->session(), wizard->screenServices(), nullptr);
    EXPECT_FALSE(withoutNavigator.guideLinkMenu()[4].enabled);
}

}  // namespace
