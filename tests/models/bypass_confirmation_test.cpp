#include <gtest/gtest.h>

#include <memory>

#include "core/host.h"
#include "data/database.h"
#include "models/bypass_confirmation.h"
#include "models/import_wizard.h"
#include "models/steps.h"
#include "support/open_wizard.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

const QString Code = QStringLiteral("BS419S0702");
const QString Placeholder = QStringLiteral(
    "Message to MERIDO GUY\nThis record did not exist but has been created.\nEdit as required and save");

std::string shown(const Message& m) {
    const char* icon = m.icon == Icon::Information ? "i" : m.icon == Icon::Question ? "?" : "!";
    return (m.title + QStringLiteral(" [") + icon + QStringLiteral("] ") + m.text).toStdString();
}

struct BypassFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    std::unique_ptr<ImportWizard> wizard;

    void SetUp() override {
        // Flags shown, both set: the usual host.
        home.host.puShowflag = true;
        home.host.eflag = 3;
        home.host.oflag = 4;
        wizard = openWizard(home.host, dialogs);
    }
    // The message store is in the program folder, here the same file as the data folder's.
    Database& store() { return wizard->database(); }
    void addMessage(const char* callcode, int altlangno, const char* english, const char* other) {
        Statement s = store().prepare(
            "INSERT INTO messages (callcode, altlangno, mesage, omesage) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, QString::fromLatin1(callcode))
            .bind(2, altlangno)
            .bind(3, QString::fromLatin1(english))
            .bind(4, QString::fromLatin1(other));
        s.step();
    }
    void addLanguage(int altlangno) {
        Statement s = store().prepare(
            "INSERT INTO language (altlangno, pendingmsg) VALUES (?1, 'Translation pending')");
        s.bind(1, altlangno);
        s.step();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Message& m : dialogs.messages) out.push_back(shown(m));
        return out;
    }
    // "callcode altlangno" of every message.
    std::vector<std::string> storedMessages() {
        std::vector<std::string> out;
        Statement s = store().prepare("SELECT callcode, altlangno FROM messages ORDER BY recno");
        while (s.step())
            out.push_back(QStringLiteral("%1 %2").arg(s.text(0)).arg(s.integer(1)).toStdString());
        return out;
    }
};

}  // namespace

TEST_F(BypassFixture, OpensOnCancelWithItsTexts) {
    BypassConfirmation screen(wizard->session(), wizard->screenServices(), Code);
    screen.open();
    EXPECT_EQ(screen.name(), "BS419S07");
    EXPECT_EQ(screen.servicesName(), "BS419S06");
    EXPECT_TRUE(screen.isModal());
    EXPECT_EQ(screen.options(), (QStringList{"I wish to allow this action", "I wish to Cancel this action"}));
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"lblFormHead1", "Confirm your action"},
        {"lblFormHead2", "Allow another set of transactions to be added to selected Account"},
        {"cmdGoOn", "Bypass warning messages"},
        {"cmdCancel", "Cancel"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(screen.state().text(name), text) << name;
    EXPECT_EQ(screen.state().value("OG1"), 2);
    EXPECT_FALSE(screen.state().isEnabled("cmdGoOn"));
    screen.optionChosen(1);
    EXPECT_TRUE(screen.state().isEnabled("cmdGoOn"));
    screen.goOn();
    EXPECT_TRUE(screen.goAddMore());
    EXPECT_TRUE(screen.isClosed());
}

TEST_F(BypassFixture, TheMessageComesFromTheStoreInTheLanguageTheFlagSays) {
    struct Case {
        const char* name;
        std::function<void(BypassFixture&)> setUp;
        QString text;
        bool flagShown;
        bool editable;
        std::vector<std::string> shown;
        std::vector<std::string> storedAfter;
    };
    const std::vector<std::string> usual = {"ZZZ 2", "BS419S0702 1"};
    const auto usualStore = [](BypassFixture& f) {
        f.addMessage("ZZZ", 2, "Other", "Andere");  // first in record order, last in call-code order
        f.addMessage("BS419S0702", 1, "Append with care", "Vorsicht");
        f.addLanguage(1);
    };
    const Case cases[] = {
        {"stored, in English", usualStore, "Append with care", true, false, {}, usual},
        {"stored, the other language in force",
         [&](BypassFixture& f) {
             usualStore(f);
             f.home.host.PA_altlang = true;
         },
         "Vorsicht",
         true,
         false,
         {},
         usual},
        {"stored, in maintainer mode",
         [&](BypassFixture& f) {
             usualStore(f);
             f.home.host.meridoguy = true;
         },
         "Append with care",
         true,
         true,
         {},
         usual},
        {"not stored: the placeholder, and nothing is added",
         [](BypassFixture& f) {
             f.addMessage("ZZZ", 1, "Other", "Andere");
             f.addLanguage(1);
         },
         Placeholder,
         true,
         false,
         {},
         {"ZZZ 1"}},
        {"not stored, in maintainer mode: a message to write is added",
         [](BypassFixture& f) {
             f.addMessage("ZZZ", 2, "Other", "Andere");
             f.addMessage("AAA", 1, "First", "Erste");
             f.addLanguage(1);
             f.home.host.meridoguy = true;
         },
         Placeholder,
         true,
         true,
         {},
         {"ZZZ 2", "AAA 1", "BS419S0702 1"}},
        {"an empty store",
         [](BypassFixture& f) {
             f.addLanguage(1);
             f.home.host.meridoguy = true;
         },
         Placeholder,
         true,
         false,
         {"ERROR [?] Messages file is empty. Cannot determine Language code"},
         {}},
        {"a language the store does not name",
         [&](BypassFixture& f) {
             f.addMessage("BS419S0702", 5, "Append with care", "Vorsicht");
             f.home.host.meridoguy = true;
         },
         "Append with care",
         true,
         false,
         {"Warning [?] Record not found in Language"},
         {"BS419S0702 5"}},
        {"flags not shown, the other language in force",
         [&](BypassFixture& f) {
             usualStore(f);
             f.home.host.puShowflag = false;
             f.home.host.PA_altlang = true;
         },
         "Append with care",
         false,
         false,
         {},
         usual},
        {"a flag code of 0",
         [&](BypassFixture& f) {
             usualStore(f);
             f.home.host.eflag = 0;
         },
         "No Flags: DO NOT EDIT",
         false,
         false,
         {},
         usual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().exec("DELETE FROM messages");
        store().exec("DELETE FROM language");
        home.host.meridoguy = home.host.PA_altlang = false;
        home.host.puShowflag = true;
        home.host.eflag = 3;
        dialogs.clear();
        c.setUp(*this);

        BypassConfirmation screen(wizard->session(), wizard->screenServices(), Code);
        screen.open();

        EXPECT_EQ(screen.state().text("Mesage"), c.text);
        EXPECT_EQ(screen.state().isVisible("FLAG"), c.flagShown);
        EXPECT_EQ(screen.isEditable(), c.editable);
        EXPECT_EQ(screen.caption(),
                  c.editable ? "BS419S07 - Allow bypass    BS419S0702" : "BS419S07 - Allow bypass");
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(storedMessages(), c.storedAfter);
    }
}

TEST_F(BypassFixture, TheFlagSwitchesTheTextBetweenTheLanguages) {
    addMessage("BS419S0702", 1, "Append with care", "Vorsicht");
    addLanguage(1);
    BypassConfirmation screen(wizard->session(), wizard->screenServices(), Code);
    screen.open();
    EXPECT_EQ(screen.state().value("FLAG"), 3);
    screen.flagClicked();
    EXPECT_TRUE(screen.altlang);
    EXPECT_EQ(screen.state().text("Mesage"), "Vorsicht");
    EXPECT_EQ(screen.state().value("FLAG"), 4);
    screen.flagClicked();
    EXPECT_FALSE(screen.altlang);
    EXPECT_EQ(screen.state().text("Mesage"), "Append with care");
    EXPECT_EQ(home.host.PA_altlang, false);  // the screen's own language only
}

TEST_F(BypassFixture, RefusedOrCancelledAppendModeStaysOff) {
    struct Case {
        const char* name;
        int usercd;
        std::string shown;
        int screensOpened;
    };
    const Case cases[] = {
        {"not the administrator", 2,
         "Warning [?] Access denied\n\nLog in as System Administrator to allow Override", 0},
        {"cancelled", 1, "Information [?] Action has been cancelled", 1},
    };
    RecordingNavigator& navigator = recordingNavigator(*wizard);
    navigator.onScreen<BypassConfirmation>("BS419S07", [](BypassConfirmation& s) {
        EXPECT_EQ(s.callcode(), Code);
        s.optionChosen(1);
        s.cancel();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        navigator.opened.clear();
        home.host.dbUsercd = c.usercd;
        bypassWarnings(*wizard);
        // The empty store says so first when the screen opens.
        std::vector<std::string> expected;
        if (c.screensOpened)
            expected.push_back("ERROR [?] Messages file is empty. Cannot determine Language code");
        expected.push_back(c.shown);
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(navigator.timesOpened("BS419S07"), c.screensOpened);
        EXPECT_FALSE(wizard->props().AddMoreData);
        EXPECT_EQ(navigator.timesOpened("BS419S02"), 0);
    }
    EXPECT_EQ(wizard->offdoing, "BS419S07");
}
