#include "services/help_content.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "core/host.h"
#include "core/install_paths.h"
#include "data/guide_links.h"
#include "data/message_store.h"
#include "data/syspaths.h"
#include "data/tallivar_error.h"
#include "data/user_prefs.h"
#include "services/guide_codes.h"
#include "services/safe_links.h"
#include "support/temp_home.h"

namespace {

// cleanPath folds away the "/../..", so that the path can be compared as plain text with the
// installed guide folder further down.
const QString Shipped = QDir::cleanPath(QStringLiteral(FIXTURES_DIR) + "/../../data");

// Every call code the program shows a text for: its balloons, its Help buttons, the questions
// and titles it takes from the message store, and the help messages of its screens.
const QStringList CallCodes = {"BL419S0102", "BL419S0103", "BL419S0104", "BL419S0105", "BL419S0106",
                               "BL419S0107", "BL419S0108", "BLBALLOONS", "BLOPTIONS",  "BLBS000S01",
                               "SYSTMCNFRM", "BS419S0201", "BS419S0202", "BS419S0203", "BS419S0204",
                               "BS419S0702", "BS421S0109", "BS100S0401", "BS100S0402"};

// Every User Guide code a link of the program opens.
QStringList guideCodes() {
    QStringList codes = {"chkBALLOON", "UG421S0109", "UG100S0403", "UG100S0404"};
    for (const char* screen : {"BS419S01", "BS419S02", "BS419S03", "BS419S04"})
        codes << screenGuideCode(screen);
    for (const char* help :
         {"BS419S0202", "BS419S0203", "BS419S0204", "BS419S0702", "BS421S0109", "BS100S0401", "BS100S0402"})
        codes << messageGuideCode(help);
    return codes;
}

TEST(HelpContent, TheShippedHelpCoversEveryCodeTheProgramUses) {
    TempHome home;
    loadProgramHelp(home.host.programFolder, Shipped);
    MessageStore store(home.host.programFolder);
    for (const QString& code : CallCodes) {
        SCOPED_TRACE(code.toStdString());
        const std::optional<StoredMessage> m = store.find(code);
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->mesage.trimmed().isEmpty());
        EXPECT_EQ(m->altlangno, 1);
    }
    EXPECT_EQ(store.find("BS419S0201")->mesage,
              "Un-Reconcile ALL Statements in this account?\n\nDo you wish to continue?");
    EXPECT_EQ(store.find("SYSTMCNFRM")->mesage, "Confirmation Required");

    GuideLinks links(home.host.programFolder);
    const QString guide = QDir(Shipped).filePath("guide");
    for (const QString& code : guideCodes()) {
        SCOPED_TRACE(code.toStdString());
        const std::optional<GuideLink> link = links.find(code);
        ASSERT_TRUE(link);
        EXPECT_TRUE(localGuideUrl(guide, link->UGlocURL)) << link->UGlocURL.toStdString();
        EXPECT_TRUE(remoteGuideUrl("https://guide.tallivar.example/bs419/", link->UGremURL))
            << link->UGremURL.toStdString();
    }
}

// One page per screen, named by its User Guide code, each with a uglinks row.
TEST(HelpContent, EachScreenHasItsPage) {
    TempHome home;
    loadProgramHelp(home.host.programFolder, Shipped);
    GuideLinks links(home.host.programFolder);
    for (const char* code : {"UG419S0001", "UG419S0101", "UG419S0201", "UG419S0301", "UG419S0401",
                             "UG419S0601", "UG419S0701", "UG000S0101", "UG100S0401"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(QFileInfo(QDir(Shipped).filePath(QStringLiteral("guide/%1.html").arg(code))).isFile());
        ASSERT_TRUE(links.find(code));
        EXPECT_EQ(links.find(code)->UGlocURL, QStringLiteral("%1.html").arg(code));
    }
}

// A maintainer's texts stay: only an empty table is filled.
TEST(HelpContent, OnlyEmptyTablesAreFilled) {
    TempHome home;
    // Put in before the first load, so the message table is no longer empty when the shipped texts
    // arrive.
    MessageStore(home.host.programFolder).add(StoredMessage{"BS419S0204", 1, "Our own text", "", {}});
    loadProgramHelp(home.host.programFolder, Shipped);
    // The second load finds both tables filled and must change neither.
    loadProgramHelp(home.host.programFolder, Shipped);
    MessageStore store(home.host.programFolder);
    EXPECT_EQ(store.find("BS419S0204")->mesage, "Our own text");
    // A shipped code that stays absent: one row of the maintainer's own keeps out the whole
    // shipped table, not just the row with the same code.
    EXPECT_FALSE(store.find("BS419S0203"));
    GuideLinks links(home.host.programFolder);
    // The links were loaded although the messages were not, so each table is judged on its own.
    const size_t shipped = links.all().size();
    EXPECT_GT(shipped, 10u);
    loadProgramHelp(home.host.programFolder, Shipped);
    EXPECT_EQ(links.all().size(), shipped);
}

// The cases go from broken JSON, through JSON of the wrong shape, to a single bad row. Each must
// be refused with the file's path in front of the reason.
TEST(HelpContent, AMissingFileLoadsNothingABrokenOneIsRefused) {
    TempHome home;
    QTemporaryDir data;
    loadProgramHelp(home.host.programFolder, data.path());
    EXPECT_TRUE(MessageStore(home.host.programFolder).isEmpty());
    // QFile::open does not create folders, so this one has to exist before the cases are written.
    QDir(data.path()).mkpath("help");
    const struct {
        const char* content;
        QString why;
    } cases[] = {
        {"{\"messages\": [", "unterminated array"},
        {"[1, 2]", "not a JSON object"},
        {"{\"altlangno\": 1}", "no array \"messages\""},
        {"{\"messages\": [{\"mesage\": \"no code\"}]}", "a row without a call code of 1 to 10 characters"},
    };
    const QString file = data.filePath("help/messages.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        QFile f(file);
        // Truncate drops the content of the case before, which could otherwise remain behind a
        // shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the content to disk before the load reads it.
        f.close();
        try {
            loadProgramHelp(home.host.programFolder, data.path());
            ADD_FAILURE() << "loaded";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::TableCorrupted);
            EXPECT_TRUE(e.message().startsWith(file + ": ")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.why)) << e.message().toStdString();
        }
        // A row left behind would also spoil the next case: the table would count as filled and
        // the broken file would be passed over.
        EXPECT_TRUE(MessageStore(home.host.programFolder).isEmpty());
    }
}

// A fresh installation uses the guide installed with the program, as no on-line guide is set;
// an existing host.ini keeps its own choice.
TEST(HelpContent, AFreshHostUsesTheInstalledGuide) {
    QTemporaryDir dir;
    const Host fresh = Host::load(dir.path());
    EXPECT_EQ(fresh.ugLocPath, installedGuideFolder());
    EXPECT_EQ(fresh.ugLocPath, QDir(Shipped).filePath("guide"));
    EXPECT_EQ(fresh.puUserGuid, "L");
    // A second load from the same folder is no longer the first start, and must still give the
    // same guide folder.
    EXPECT_EQ(Host::load(dir.path()).ugLocPath, fresh.ugLocPath);

    QTemporaryDir older;
    {
        // QSettings writes its pending values when destroyed, so the block has to end before
        // Host::load reads the file.
        QSettings ini(QDir(older.path()).filePath("host.ini"), QSettings::IniFormat);
        ini.setValue("puUserGuid", "R");
        ini.setValue("ugRemPath", "https://guide.tallivar.example/");
    }
    const Host kept = Host::load(older.path());
    EXPECT_EQ(kept.puUserGuid, "R");
    // Stays empty, as the installed guide is filled in only for a fresh host.
    EXPECT_EQ(kept.ugLocPath, "");
}

TEST(HelpContent, TheStoredChoicesOfTheUserAreTaken) {
    TempHome home;
    home.host.puusercd = 4;
    home.host.puUserGuid = "L";
    const QString installed = home.host.ugLocPath;
    // Nothing is stored yet, so the host keeps the values it has.
    takeStoredGuideChoices(home.host);
    EXPECT_EQ(home.host.puUserGuid, "L");
    EXPECT_EQ(home.host.ugLocPath, installed);

    // A different choice for user 3 shows that the row is picked by puusercd, here 4. The guide
    // folder below is stored without a user number.
    UserPrefs(home.host.programFolder).setUserGuid(3, "L");
    UserPrefs(home.host.programFolder).setUserGuid(4, "R");
    Syspaths(home.host.programFolder).setUGlocpath("/srv/guide");
    takeStoredGuideChoices(home.host);
    EXPECT_EQ(home.host.puUserGuid, "R");
    EXPECT_EQ(home.host.ugLocPath, "/srv/guide");
}

}  // namespace
