#include "services/user_guide.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/host.h"
#include "data/guide_links.h"
#include "data/message_store.h"
#include "data/tallivar_error.h"
#include "library/get_mesage.h"
#include "library/showmesage.h"
#include "services/desktop_folders.h"
#include "services/help_texts.h"
#include "services/safe_links.h"
#include "support/recording_dialogs.h"
#include "support/temp_home.h"

namespace {

// Makes an empty file, creating its folders first because QFile::open does not. A failed ASSERT
// leaves only this helper: the failure is recorded, but the calling test goes on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Builds the whole warning around the reference, so the tests compare the complete text and a
// change of wording is made in one place.
QString cannotShow(const QString& reference) {
    return "Cannot show Web Page\n\nERROR reference: " + reference +
           "\nPlease report this error to support@tallivar.example quoting the error reference";
}

TEST(SafeLinks, RemotePagesOnlyUnderTheOnlineGuide) {
    const struct {
        const char* base;
        const char* page;
        const char* opened;  // nullptr: refused
    } cases[] = {
        {"https://guide.tallivar.example/bs419/", "UG419S0101.html",
         "https://guide.tallivar.example/bs419/UG419S0101.html"},
        {"https://guide.tallivar.example/bs419", "UG419S0101.html",
         "https://guide.tallivar.example/bs419/UG419S0101.html"},
        {"http://guide.tallivar.example/", "pages/a.html#part",
         "http://guide.tallivar.example/pages/a.html#part"},
        {"https://guide.tallivar.example/bs419/", "../admin.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "pages/../../admin.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "%2e%2e/admin.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "https://elsewhere.example/x.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "//elsewhere.example/x.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "/bs419/UG419S0101.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "javascript:alert(1)", nullptr},
        {"https://guide.tallivar.example/bs419/", "pages\\a.html", nullptr},
        {"https://guide.tallivar.example/bs419/", "", nullptr},
        {"ftp://guide.tallivar.example/", "a.html", nullptr},
        {"file:///usr/share/doc/", "a.html", nullptr},
        {"guide/", "a.html", nullptr},
        {"", "a.html", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.page);
        const std::optional<QUrl> url = remoteGuideUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.page));
        if (c.opened) {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->toString(), c.opened);
        } else {
            EXPECT_FALSE(url) << url->toString().toStdString();
        }
    }
}

TEST(SafeLinks, LocalPagesOnlyAsGuideFilesInsideTheGuideFolder) {
    QTemporaryDir dir;
    const QString guide = dir.filePath("guide");
    touch(guide + "/UG419S0101.html");
    touch(guide + "/pages/UG419S0201.htm");
    touch(guide + "/manual.PDF");
    touch(guide + "/notes.txt");
    touch(dir.filePath("secret.html"));
    QFile::link(dir.filePath("secret.html"), guide + "/escape.html");
    QDir().mkpath(guide + "/folder.html");
    const struct {
        const char* page;
        const char* opened;  // relative to the guide folder; nullptr: refused
    } cases[] = {
        {"UG419S0101.html", "UG419S0101.html"},
        {"  UG419S0101.html  ", "UG419S0101.html"},
        {"pages/UG419S0201.htm", "pages/UG419S0201.htm"},
        {"pages\\UG419S0201.htm", "pages/UG419S0201.htm"},
        {"./pages/../UG419S0101.html#balloons", nullptr},  // ".." is refused even when it stays inside
        {"UG419S0101.html#balloons", "UG419S0101.html#balloons"},
        {"manual.PDF", "manual.PDF"},
        {"notes.txt", nullptr},
        {"missing.html", nullptr},
        {"folder.html", nullptr},
        {"../secret.html", nullptr},
        {"escape.html", nullptr},  // a link inside the guide that leads out of it
        {"/etc/passwd.html", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::optional<QUrl> url = localGuideUrl(guide, QString::fromUtf8(c.page));
        if (c.opened) {
            ASSERT_TRUE(url);
            const QString page = QString::fromUtf8(c.opened);
            QUrl expected =
                QUrl::fromLocalFile(QFileInfo(guide + "/" + page.section('#', 0, 0)).canonicalFilePath());
            if (page.contains('#')) expected.setFragment(page.section('#', 1));
            EXPECT_EQ(*url, expected);
        } else {
            EXPECT_FALSE(url) << url->toString().toStdString();
        }
    }
    EXPECT_FALSE(localGuideUrl(QString(), "UG419S0101.html"));
    EXPECT_FALSE(localGuideUrl("guide", "UG419S0101.html"));  // a relative folder is no folder
}

TEST(SafeLinks, MessageLinksOnlyToWebPagesAndMailAddresses) {
    const struct {
        const char* link;
        bool safe;
    } cases[] = {
        {"https://tallivar.example/append", true},
        {"http://tallivar.example/", true},
        {"mailto:support@tallivar.example", true},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://tallivar.example/x", false},
        {"https://", false},
        {"smb://server/share", false},
        {"relative/page.html", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeMessageLink(QUrl(QString::fromUtf8(c.link))), c.safe) << c.link;
}

struct GuideFixture : ::testing::Test {
    TempHome home;
    RecordingDialogs dialogs;
    QString guide;

    void SetUp() override {
        guide = home.path("guide");
        touch(guide + "/UG419S0101.html");
        home.host.ugLocPath = guide;
        home.host.ugRemPath = "https://guide.tallivar.example/bs419/";
        GuideLinks links(home.host.programFolder);
        links.add({0, "UG419S0101", "Import", "UG419S0101.html", "UG419S0101.html"});
        links.add({0, "UG419S0201", "Review", "", "missing.html"});
        links.add({0, "UG419S0301", "Escape", "../../x.html", "../x.html"});
    }
    QUrl local(const QString& page) const {
        return QUrl::fromLocalFile(QFileInfo(guide + "/" + page).canonicalFilePath());
    }
};

// The person's choice picks the guide; the menu's lines pick it whatever the choice.
TEST_F(GuideFixture, ThePageOpensInTheGuideAsked) {
    showUGpage(home.host, dialogs, "UG419S0101", "L");
    showUGpage(home.host, dialogs, "UG419S0101", "R");
    showUGpage(home.host, dialogs, "UG419S0101", "X");  // anything but R is the local copy
    // Comparing the whole list checks the order too, and that nothing else was opened.
    EXPECT_EQ(dialogs.links, (std::vector<QUrl>{local("UG419S0101.html"),
                                                QUrl("https://guide.tallivar.example/bs419/UG419S0101.html"),
                                                local("UG419S0101.html")}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(GuideFixture, WhatCannotBeShownIsSaidAndNothingOpens) {
    const struct {
        const char* why;
        const char* code;
        const char* which;
        QString ugRemPath;
        QString reference;
    } cases[] = {
        {"no row", "UG419S0999", "L", "https://guide.tallivar.example/bs419/",
         "URL record not found in UGLINKS for UG419S0999"},
        {"no on-line guide", "UG419S0101", "R", "",
         "no address of the on-line User Guide (ugRemPath) for UG419S0101"},
        {"no local page", "UG419S0201", "L", "https://guide.tallivar.example/bs419/",
         "the local page \"missing.html\" of UG419S0201 is not a page of the User Guide in " + QString()},
        {"no on-line page", "UG419S0201", "R", "https://guide.tallivar.example/bs419/",
         "the on-line page \"\" of UG419S0201 is not a page under https://guide.tallivar.example/bs419/"},
        {"local escape", "UG419S0301", "L", "https://guide.tallivar.example/bs419/",
         "the local page \"../x.html\" of UG419S0301 is not a page of the User Guide in "},
        {"on-line escape", "UG419S0301", "R", "https://guide.tallivar.example/bs419/",
         "the on-line page \"../../x.html\" of UG419S0301 is not a page under "
         "https://guide.tallivar.example/bs419/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dialogs.clear();
        home.host.ugRemPath = c.ugRemPath;
        showUGpage(home.host, dialogs, c.code, c.which);
        EXPECT_TRUE(dialogs.links.empty());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        QString reference = c.reference;
        if (reference.endsWith(" in ")) reference += guide;
        EXPECT_EQ(dialogs.last().title, "Warning");
        EXPECT_EQ(dialogs.last().icon, Icon::Question);
        EXPECT_EQ(dialogs.last().text, cannotShow(reference));
    }
}

TEST_F(GuideFixture, AFailedOpenIsReported) {
    dialogs.linksOpen = false;
    showUGpage(home.host, dialogs, "UG419S0101", "R");
    ASSERT_EQ(dialogs.links.size(), 1u);
    EXPECT_EQ(dialogs.texts(),
              QStringList{cannotShow("the system could not open "
                                     "https://guide.tallivar.example/bs419/UG419S0101.html for UG419S0101")});
}

// A maintainer fills an empty on-line address in the browse window; each edit is written.
TEST_F(GuideFixture, AMaintainerFillsAnEmptyOnlineAddress) {
    home.host.meridoguy = true;
    showUGpage(home.host, dialogs, "UG419S0201", "R");
    EXPECT_TRUE(dialogs.links.empty());
    ASSERT_EQ(dialogs.browsed.size(), 1u);
    const BrowseTable& table = dialogs.browsed[0];
    EXPECT_EQ(table.title, "UGLINKS");
    EXPECT_EQ(table.columns, (QStringList{"callcode", "descript", "UGremURL", "UGlocURL"}));
    ASSERT_EQ(table.rowCount, 3);
    ASSERT_TRUE(table.edit);
    EXPECT_EQ(table.cell(1, 0), "UG419S0201");
    table.edit(1, 2, "UG419S0201.html");
    EXPECT_EQ(table.cell(1, 2), "UG419S0201.html");
    EXPECT_EQ(GuideLinks(home.host.programFolder).find("UG419S0201")->UGremURL, "UG419S0201.html");
    // Once filled, the page opens.
    dialogs.clear();
    showUGpage(home.host, dialogs, "UG419S0201", "R");
    EXPECT_EQ(dialogs.links,
              (std::vector<QUrl>{QUrl("https://guide.tallivar.example/bs419/UG419S0201.html")}));
}

TEST_F(GuideFixture, TheLocalFolderMayBeTheProgramFolderShorthand) {
    touch(home.path("UG419S0101.html"));
    home.host.ugLocPath = "./";
    EXPECT_EQ(localGuideFolder(home.host), QDir::cleanPath(home.path()));
    EXPECT_EQ(guidePage(home.host, "UG419S0101", "L").url,
              QUrl::fromLocalFile(QFileInfo(home.path("UG419S0101.html")).canonicalFilePath()));
    home.host.ugLocPath.clear();
    EXPECT_FALSE(guidePage(home.host, "UG419S0101", "L").url);
}

TEST(SpecialFolders, GetGoodPathExpandsOnlyTheExactShorthands) {
    TempHome home;
    const QString program = home.host.programFolder;
    const struct {
        const char* path;
        QString good;
    } cases[] = {
        {"./", program + "/"},
        {".\\", program + "/"},
        {"./backup/", program + "/backup/"},
        {".\\backup\\", program + "/backup/"},
        {".\\BACKUP\\", ".\\BACKUP\\"},
        {"./Backup/", "./Backup/"},
        {"./guide/", "./guide/"},
        {"/srv/guide/", "/srv/guide/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getGoodPath(home.host, QString::fromUtf8(c.path)), c.good) << c.path;
}

TEST(SpecialFolders, GetFolderByNumberAndByName) {
    RecordingDialogs dialogs;
    const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    EXPECT_EQ(getFOLDER(16), desktop);
    EXPECT_EQ(getFOLDER(dialogs, "desktop"), desktop);
    EXPECT_EQ(getFOLDER(dialogs, "DesktopDirectory"), desktop);  // a name that begins with one
    EXPECT_EQ(getFOLDER(dialogs, "personal"),
              QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    EXPECT_EQ(getFOLDER(dialogs, "APPDATA"), getFOLDER(26));
    EXPECT_EQ(getFOLDER(dialogs, "COMMONAPPDATA"), getFOLDER(35));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(getFOLDER(99), "");

    EXPECT_EQ(getFOLDER(dialogs, "FONTS"), "");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Warning");
    EXPECT_EQ(dialogs.last().text, "Not programmed for this parametr type");
    try {
        getFOLDER(dialogs, " ");
        ADD_FAILURE() << "an empty name was taken";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
    }
}

// A message wanted in the other language without a text there is given in English; a code the
// store lacks is "?????" to GetMesage and nothing to the help lookup.
TEST(HelpTexts, TheOtherLanguageFallsBackToEnglish) {
    TempHome home;
    {
        // The block ends the store before the lookups, which are given only the program folder or
        // the host and have to find the texts from there.
        MessageStore store(home.host.programFolder);
        store.add(StoredMessage{"SYSTMCNFRM", 1, "Confirmation Required", "", {}});
        store.add(StoredMessage{"BS419S0201", 1, "Un-Reconcile?", "Tout annuler ?", {}});
        // Spaces alone count as no text, so this one too must fall back to English.
        store.add(StoredMessage{"BS419S0203", 1, "Help text", "   ", {}});
    }
    const struct {
        const char* code;
        bool other;
        // No value stands for a code the store lacks, as opposed to a text that is empty.
        std::optional<QString> text;
    } cases[] = {
        {"BS419S0201", false, QStringLiteral("Un-Reconcile?")},
        {"BS419S0201", true, QStringLiteral("Tout annuler ?")},
        {"SYSTMCNFRM", true, QStringLiteral("Confirmation Required")},
        {"BS419S0203", true, QStringLiteral("Help text")},
        {"BS419S0299", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(helpText(home.host.programFolder, c.code, c.other), c.text);
        // helpText takes the language as an argument, while GetMesage reads it from the host, so
        // it has to be set before the next check.
        home.host.PA_altlang = c.other;
        EXPECT_EQ(GetMesage(home.host, c.code), c.text.value_or("?????"));
    }
}

TEST(HelpTexts, ShowmesageTranslatesWhereTheStoreHasTheOtherText) {
    TempHome home;
    {
        MessageStore store(home.host.programFolder);
        store.add(StoredMessage{"SYSTMCNFRM", 1, "Confirmation Required", "Confirmation requise", {}});
        store.add(StoredMessage{"BS419S0201", 1, "Un-Reconcile?", "", {}});
    }
    RecordingDialogs dialogs;
    // In English the title and text given are shown as they are: the title stays "Warning"
    // although the store has "Confirmation Required" for its code.
    showmesage(home.host, dialogs, "Warning", "Un-Reconcile ALL?", "SYSTMCNFRM", "BS419S0201", 0);
    home.host.PA_altlang = true;
    // In the other language title and text are looked up separately, so a translated title can
    // stand over an English text. The last argument is the time in milliseconds after which the
    // message closes.
    showmesage(home.host, dialogs, "Warning", "Un-Reconcile ALL?", "SYSTMCNFRM", "BS419S0201", 2000);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, "Warning");
    EXPECT_EQ(dialogs.messages[0].autoCloseMs, 0);
    EXPECT_EQ(dialogs.messages[1].title, "Confirmation requise");
    EXPECT_EQ(dialogs.messages[1].text, "Un-Reconcile ALL?");  // no other text: the text given
    EXPECT_EQ(dialogs.messages[1].icon, Icon::Question);
    EXPECT_EQ(dialogs.messages[1].autoCloseMs, 2000);
}

}  // namespace
