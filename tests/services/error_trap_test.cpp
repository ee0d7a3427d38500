#include "services/error_trap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <new>
#include <optional>
#include <vector>

#include "data/database.h"
#include "data/holds.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"
#include "support/temp_home.h"

namespace {

// How a refused hold names the holder that has the table: here another holder of this process.
QString heldBy(const QString& table) {
    return QStringLiteral(" (the table %1 is in use by %2)").arg(table, LockHolder::self().describe());
}

// Given to the trap as its support site and expected again in the text of errcatcher.
const QString Support = QStringLiteral("support@tallivar.example");

// Shared by error numbers 1 and 202.
const QString FileMissingText = QStringLiteral(
    "A required Tallivar File is missing\n\n"
    "Tallivar will now close for protection\n"
    "Start Tallivar again and see Error File for details\n\n"
    "Possible reasons:\n"
    "Did you use BS426 to switch to another data source?\n"
    "If yes, have you attached the Data source (e.g. Flash Disk)\n\n"
    "OTHERWISE. To fix the problem:\n"
    "Start the program Open another Database - BS426 - its on the Setup tab on the menu\n"
    "Use that program to select a Tallivar data folder");

// The text for numbers that have none of their own, for instance 0, 13, 43 and 9999.
const QString SystemErrorText = QStringLiteral(
    "     SYSTEM ERROR\n\n"
    "Tallivar will now close for data protection\n\n"
    "Start Tallivar again\n"
    "On the menu File tab, click Error File - BS499\n"
    "Details of the Error will be shown");

// The fields follow the order of the SELECT in errfileRows(), which fills them by position.
// errtrapa puts the program's name into progna and errtrap puts it into program, leaving the other
// one empty.
struct ErrfileRow {
    QString progna, program;
    qint64 errnum, linenumb;
    QString ermesage, progcode, progproc, errdate, errtime;
};

// Filled by position from the SELECT in errlogRows(), with the five texts first, then the three
// numbers, then date and time. A change of order has to be made in both places.
struct ErrlogRow {
    QString erprog, snippet, ercode, ermess, statmsg;
    qint64 errorno, erline, usercode;
    QString xdate, xtime;
};

// Opens a connection of its own and so sees what has really reached the database. Rows come back
// in the order of recno, which lets tests address them by index.
std::vector<ErrfileRow> errfileRows(const QString& folder) {
    auto db = Database::open(folder);
    Statement s = db->prepare(
        "SELECT progna, program, errnum, linenumb, ermesage, progcode, progproc, errdate, errtime "
        "FROM errfile ORDER BY recno");
    std::vector<ErrfileRow> rows;
    while (s.step())
        rows.push_back({s.text(0), s.text(1), s.integer(2), s.integer(3), s.text(4), s.text(5), s.text(6),
                        s.text(7), s.text(8)});
    return rows;
}

std::vector<ErrlogRow> errlogRows(const QString& folder) {
    auto db = Database::open(folder);
    Statement s = db->prepare(
        "SELECT erprog, snippet, ercode, ermess, statmsg, errorno, erline, usercode, xdate, xtime "
        "FROM errlog ORDER BY recno");
    std::vector<ErrlogRow> rows;
    while (s.step())
        rows.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.integer(6),
                        s.integer(7), s.text(8), s.text(9)});
    return rows;
}

// Checks title and icon along with the text, since the errors shown without an installed handler
// differ in their title.
void expectWarning(const Message& m, const QString& text) {
    EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(m.icon, Icon::Exclamation);
    EXPECT_EQ(m.text, text);
}

// A trap over a fresh program folder and common folder, with counted callbacks and a fixed clock.
class ErrorTrapTest : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir common;
    RecordingDialogs dialogs;
    int closeAllCalls = 0;
    int quitCalls = 0;
    int closeScreensCalls = 0;
    // Extra work a test can attach to the closing callback. It is empty by default, so the
    // callback tests it before the call.
    std::function<void()> onCloseAll;
    std::function<void()> onQuit;

    ErrorTrapSetup setup(const QString& programFolder) {
        return {.programFolder = programFolder,
                .commonFolder = common.path(),
                .supportSite = Support,
                .closeAll =
                    [this] {
                        ++closeAllCalls;
                        if (onCloseAll) onCloseAll();
                    },
                .quit =
                    [this] {
                        ++quitCalls;
                        if (onQuit) onQuit();
                    },
                .closeScreens = [this] { ++closeScreensCalls; },
                .now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }};
    }

    // Declared last because its initialiser uses the folders and dialogs above.
    ErrorTrap trap{dialogs, setup(home.path())};
};

// ---- errtrapa ----

TEST_F(ErrorTrapTest, PrinterNotReadyResumesWithoutRecordOrQuit) {
    // Error 125 is handled apart from the others: one message, then the program goes on with its
    // tables open.
    EXPECT_EQ(trap.errtrapa("BS419", TallivarError(125, "Printer not ready", "REPORT FORM x")),
              TrapOutcome::Resume);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectWarning(dialogs.last(), "Printer is not ready");
    EXPECT_EQ(closeAllCalls, 0);
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(errfileRows(home.path()).empty());
}

struct TableACase {
    int number;
    QString text;
};

class ErrorTrapTableA : public ErrorTrapTest, public ::testing::WithParamInterface<TableACase> {};

// Runs once for each number listed below. The row must keep the number that was trapped, even
// where several numbers share one text.
TEST_P(ErrorTrapTableA, LogsShowsTheTextOfTheNumberAndEnds) {
    const TableACase& c = GetParam();
    EXPECT_EQ(trap.errtrapa("BS419", TallivarError(c.number, "boom", "USE banks")), TrapOutcome::End);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectWarning(dialogs.last(), c.text);
    EXPECT_EQ(closeAllCalls, 1);
    EXPECT_EQ(quitCalls, 1);
    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].errnum, c.number);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorTrapA, ErrorTrapTableA,
    ::testing::Values(TableACase{2091, "Table is corrupted"}, TableACase{1002, "Device is not ready"},
                      TableACase{1105,
                                 "Error writing record \n\nPossible reasons:\n\n"
                                 "1. Make sure the files in the Tallivar folder are NOT Read Only\n\n"
                                 "2. To update files on a CD drive you must use a Rewritable drive"},
                      TableACase{1705,
                                 "Operation cancelled - Files are in use\n\nPossible reasons:\n"
                                 "Another Tallivar session is running and is using the files"},
                      TableACase{1943, "Member <name> does not evaluate to an object"},
                      TableACase{111, "Critical Error:\n\nYou cannot change the files on this media e.g. CD"},
                      TableACase{1, FileMissingText}, TableACase{202, FileMissingText},
                      TableACase{0, SystemErrorText}, TableACase{13, SystemErrorText},
                      TableACase{9999, SystemErrorText}),
    [](const auto& info) { return "Error" + std::to_string(info.param.number); });

TEST_F(ErrorTrapTest, ClosesTablesThenLogsThenWarnsThenQuits) {
    // The starting values differ from the expected ones, so a callback that is not called fails
    // the test: 99 is not 0, and 0 is not 1.
    std::size_t rowsAtClose = 99, messagesAtClose = 99, rowsAtQuit = 0, messagesAtQuit = 0;
    // Counts rows and messages from inside the callback, which fixes the moment at which they are
    // looked at.
    onCloseAll = [&] {
        rowsAtClose = errfileRows(home.path()).size();
        messagesAtClose = dialogs.messages.size();
    };
    onQuit = [&] {
        rowsAtQuit = errfileRows(home.path()).size();
        messagesAtQuit = dialogs.messages.size();
    };

    trap.errtrapa("BS419", TallivarError(1105, "Cannot write", "INSERT INTO trans"));

    // Nothing is logged or shown yet when the tables are closed. By the time quit is called, there
    // is one row and one message.
    EXPECT_EQ(rowsAtClose, 0u);
    EXPECT_EQ(messagesAtClose, 0u);
    EXPECT_EQ(rowsAtQuit, 1u);
    EXPECT_EQ(messagesAtQuit, 1u);
}

TEST_F(ErrorTrapTest, ErrfileRecordKeepsTheFirstHundredCharacters) {
    // 99 + 3 + 48 makes 150 characters, with a different letter at place 100. A cut at exactly one
    // hundred therefore ends in "x", and a cut one place off would show.
    const QString source = QStringLiteral("S").repeated(99) + QStringLiteral("xyz") + QString(48, 'T');
    const QString message = QStringLiteral("M").repeated(99) + QStringLiteral("abc") + QString(48, 'N');
    ASSERT_EQ(source.size(), 150);

    trap.errtrapa("BS419", TallivarError(1105, message, source, "mktempfils", 412));

    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 1u);
    const ErrfileRow& r = rows[0];
    EXPECT_EQ(r.progna, "BS419");
    // errtrapa names the program in progna and leaves this field empty.
    EXPECT_EQ(r.program, "");
    EXPECT_EQ(r.errnum, 1105);
    EXPECT_EQ(r.ermesage, QStringLiteral("M").repeated(99) + "a");
    EXPECT_EQ(r.linenumb, 412);
    EXPECT_EQ(r.progcode, QStringLiteral("S").repeated(99) + "x");
    // The procedure and the line number come from the error itself, not from the caller.
    EXPECT_EQ(r.progproc, "mktempfils");
    EXPECT_EQ(r.errdate, "2024-03-05");
    EXPECT_EQ(r.errtime, "14:07:09");
}

// A signal counts as declared when its optional already holds a value. The trap changes declared
// signals and leaves empty ones empty.
TEST_F(ErrorTrapTest, CorruptedTableSetsOnlyTheDeclaredSignal) {
    TrapSignals declared;
    declared.err2091 = false;
    trap.errtrapa("BS419", TallivarError(2091, "corrupt"), &declared);
    EXPECT_EQ(declared.err2091, true);
    EXPECT_FALSE(declared.errtrapped.has_value());
    EXPECT_FALSE(declared.errtrapd.has_value());
    EXPECT_FALSE(declared.ermesag.has_value());

    // With nothing declared, even the matching err2091 must stay empty.
    TrapSignals none;
    trap.errtrapa("BS419", TallivarError(2091, "corrupt"), &none);
    EXPECT_FALSE(none.err2091.has_value());
}

// ---- where the row goes when errfile cannot take it ----

TEST_F(ErrorTrapTest, ErrfileThatCannotTakeTheRowSendsItToErrlogAndSaysWhy) {
    const QString missing = home.path("no-such-folder");
    const struct {
        QString programFolder;
        bool heldByAnother;
        QString why;
    } cases[] = {
        {home.path(), true, "File is in use by another: errfile" + heldBy("errfile")},
        {missing, false, "Folder not found: " + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        QDir(common.path()).removeRecursively();
        QDir().mkpath(common.path());
        dialogs.clear();
        closeAllCalls = quitCalls = 0;
        std::optional<TableHolds> other;
        if (c.heldByAnother) {
            other.emplace(home.path());
            other->hold("errfile", HoldMode::Exclusive);
        }
        ErrorTrap t(dialogs, setup(c.programFolder));

        EXPECT_EQ(t.errtrapa("BS419", TallivarError(1002, "Drive not ready", "USE banks", "getFile", 7)),
                  TrapOutcome::End);

        ASSERT_EQ(dialogs.messages.size(), 1u);
        expectWarning(dialogs.last(), "Device is not ready\n\nThe error could not be written to errfile: " +
                                          c.why + "\nIt was written to errlog in " + common.path());
        EXPECT_EQ(closeAllCalls, 1);
        EXPECT_EQ(quitCalls, 1);
        ASSERT_TRUE(t.lastRecord());
        EXPECT_EQ(t.lastRecord()->place, TrapRecord::Place::Errlog);
        EXPECT_EQ(t.lastRecord()->errfileFailure, c.why);
        const auto rows = errlogRows(common.path());
        ASSERT_EQ(rows.size(), 1u);
        const ErrlogRow& r = rows[0];
        EXPECT_EQ(r.erprog, "BS419");
        EXPECT_EQ(r.snippet, "getFile");
        EXPECT_EQ(r.ercode, "USE banks");
        EXPECT_EQ(r.ermess, "Drive not ready");
        EXPECT_EQ(r.statmsg, "Not written to errfile: " + c.why);
        EXPECT_EQ(r.errorno, 1002);
        EXPECT_EQ(r.erline, 7);
        EXPECT_EQ(r.usercode, 0);
        EXPECT_EQ(r.xdate, "2024-03-05");
        EXPECT_EQ(r.xtime, "14:07:09");
        other.reset();
        if (c.heldByAnother) {
            EXPECT_TRUE(errfileRows(home.path()).empty());
        }
    }
}

TEST_F(ErrorTrapTest, WhenErrlogCannotTakeTheRowEitherItGoesToStandardError) {
    TableHolds other(home.path()), otherCommon(common.path());
    other.hold("errfile", HoldMode::Exclusive);
    otherCommon.hold("errlog", HoldMode::Exclusive);
    QStringList standardError;
    ErrorTrapSetup s = setup(home.path());
    s.standardError = [&](const QString& line) { standardError << line; };
    ErrorTrap t(dialogs, s);

    t.errtrap("BS210", TallivarError(1105, "Cannot write\nthe row", "INSERT INTO trans", "pretrans", 12),
              "trans");

    ASSERT_EQ(dialogs.messages.size(), 2u);
    expectWarning(dialogs.messages[1],
                  "Error writing record \n\nTo update files on a CD drive you must use a Rewritable drive\n\n"
                  "The error could not be written to errfile: File is in use by another: errfile" +
                      heldBy("errfile") + "\nNor to errlog in " + common.path() +
                      ": File is in use by another: errlog" + heldBy("errlog") +
                      "\n"
                      "It was written to standard error");
    EXPECT_EQ(standardError,
              QStringList{
                  "errfile row: progna=\"\" program=\"BS210\" errnum=1105 ermesage=\"Cannot write the row\" "
                  "linenumb=12 progcode=\"INSERT INTO trans\" progproc=\"pretrans\" errdate=2024-03-05 "
                  "errtime=14:07:09"});
    ASSERT_TRUE(t.lastRecord());
    EXPECT_EQ(t.lastRecord()->place, TrapRecord::Place::StandardError);
    EXPECT_EQ(t.lastRecord()->errlogFailure, "File is in use by another: errlog" + heldBy("errlog"));
    other.releaseAll();
    otherCommon.releaseAll();
    EXPECT_TRUE(errfileRows(home.path()).empty());
    EXPECT_TRUE(errlogRows(common.path()).empty());
}

TEST_F(ErrorTrapTest, AWriteThatMetAFullDiskNamesTheFolderAfterTheWriteErrorText) {
    const TallivarError full = TallivarError::diskFull(
        "/srv/books", "database or disk is full (/srv/books/tallivar.db)", "INSERT INTO trans");
    trap.errtrapa("BS419", full);
    trap.errtrap("BS210", full, "trans");

    ASSERT_EQ(dialogs.messages.size(), 3u);
    expectWarning(dialogs.messages[0],
                  "Error writing record \n\nPossible reasons:\n\n"
                  "1. Make sure the files in the Tallivar folder are NOT Read Only\n\n"
                  "2. To update files on a CD drive you must use a Rewritable drive\n\n"
                  "The disk holding /srv/books is full");
    expectWarning(dialogs.messages[2],
                  "Error writing record \n\nTo update files on a CD drive you must use a Rewritable drive\n\n"
                  "The disk holding /srv/books is full");
    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].errnum, 1105);
    EXPECT_EQ(rows[0].ermesage, "database or disk is full (/srv/books/tallivar.db)");
    EXPECT_EQ(trap.lastRecord()->place, TrapRecord::Place::Errfile);
}

// The program folder on a disk of its own, filled for real.
TEST_F(ErrorTrapTest, OnAFullDiskTheReportSaysSoAndTheRowGoesToErrlog) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    Database::open(disk.path());
    auto db = Database::open(disk.path());
    disk.fill();
    std::optional<TallivarError> failed;
    try {
        db->exec("INSERT INTO errlog (ermess) VALUES (hex(randomblob(100000)))");
    } catch (const TallivarError& e) {
        failed = e;
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->number(), 1105);
    EXPECT_EQ(failed->fullDiskFolder(), disk.path());
    // Closing gives back what the connection held; the disk is still full.
    onCloseAll = [&] {
        db.reset();
        disk.fill();
    };
    ErrorTrap t(dialogs, setup(disk.path()));

    t.errtrapa("BS419", *failed);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString file = disk.path() + "/tallivar.db";
    // SQLite words a full disk by where the write failed (a page of the file or its write-ahead
    // log), which depends on the size of the file: either is the full disk.
    const auto rows = errlogRows(common.path());
    ASSERT_EQ(rows.size(), 1u);
    const QStringList fullDiskWords = {"disk I/O error (" + file + "): No space left on device",
                                       "database or disk is full (" + file + ")"};
    const QString why =
        rows[0].statmsg.section('\n', 0, 0).mid(QStringLiteral("Not written to errfile: ").size());
    ASSERT_TRUE(fullDiskWords.contains(why)) << why.toStdString();
    expectWarning(dialogs.last(),
                  "Error writing record \n\nPossible reasons:\n\n"
                  "1. Make sure the files in the Tallivar folder are NOT Read Only\n\n"
                  "2. To update files on a CD drive you must use a Rewritable drive\n\n"
                  "The disk holding " +
                      disk.path() +
                      " is full\n\n"
                      "The error could not be written to errfile: " +
                      why +
                      "\n"
                      "The disk holding " +
                      disk.path() +
                      " is full\n"
                      "It was written to errlog in " +
                      common.path());
    EXPECT_EQ(rows[0].ermess, "database or disk is full (" + file + ")");
    EXPECT_EQ(rows[0].statmsg, "Not written to errfile: " + why +
                                   "\n"
                                   "The disk holding " +
                                   disk.path() + " is full");
}

// The program folder on a file system mounted read-only: read-only media, not a missing file.
TEST_F(ErrorTrapTest, OnAReadOnlyDiskTheErrorIsReadOnlyMediaAndTheRowGoesToErrlog) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    Database::open(disk.path());
    ASSERT_TRUE(disk.remountReadOnly());
    std::optional<TallivarError> failed;
    try {
        Database::open(disk.path());
    } catch (const TallivarError& e) {
        failed = e;
    }
    ASSERT_TRUE(failed);
    ErrorTrap t(dialogs, setup(disk.path()));

    t.errtrapa("BS419", *failed);

    const QString why = "Cannot write " + disk.path() + "/tallivar.db: Read-only file system";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectWarning(dialogs.last(),
                  "Critical Error:\n\nYou cannot change the files on this media e.g. CD\n\nThe folder " +
                      disk.path() +
                      " is on a file system mounted read-only\n\n"
                      "The error could not be written to errfile: " +
                      why + "\nIt was written to errlog in " + common.path());
    const auto rows = errlogRows(common.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].errorno, 111);
    EXPECT_EQ(rows[0].ermess, why);
}

// ---- errtrapb ----

struct TableBCase {
    int number;
    QString ermesag;
};

class ErrorTrapTableB : public ErrorTrapTest, public ::testing::WithParamInterface<TableBCase> {};

// errtrapb is called without a trap object, and what it finds is left in the signals. With all
// four declared, the test also shows which ones it leaves alone.
TEST_P(ErrorTrapTableB, LeavesTheDescriptionSilently) {
    TrapSignals s{.errtrapped = false, .errtrapd = false, .err2091 = false, .ermesag = QString()};
    EXPECT_EQ(ErrorTrap::errtrapb(TallivarError(GetParam().number, "x"), &s), TrapOutcome::Resume);

    EXPECT_EQ(s.ermesag, GetParam().ermesag);
    EXPECT_EQ(s.errtrapped, true);
    // errtrapb leaves this signal as it was, unlike menuertrap, which sets it to true.
    EXPECT_EQ(s.errtrapd, false);
    // Becomes true for 2091 alone and stays false for the other numbers in the list.
    EXPECT_EQ(s.err2091, GetParam().number == 2091);
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ErrorTrapB, ErrorTrapTableB,
    ::testing::Values(
        TableBCase{2091, "Table is corrupted"}, TableBCase{13, "Alias not found."},
        TableBCase{15, "Not a table/DBF"}, TableBCase{19, "Index file does not match table"},
        TableBCase{5, "Problem with Index. Err No 5"}, TableBCase{41, "Memo file is missing/invalid"},
        TableBCase{114, "Index does not match table."}, TableBCase{1707, "Structural CDX file not found"},
        TableBCase{26, "Table is not ordered (cdx is missing)"}, TableBCase{1, "File does not exist"},
        TableBCase{1002, "I/O failure. Check if CD is inserted"}, TableBCase{777, "Error Number        777"},
        TableBCase{1105, "Error Number       1105"}),
    [](const auto& info) { return "Error" + std::to_string(info.param.number); });

TEST_F(ErrorTrapTest, ErrtrapbSetsNothingUndeclared) {
    TrapSignals onlyMessage{.ermesag = QString()};
    // The description is written although the other signals are missing, so each signal is treated
    // separately.
    ErrorTrap::errtrapb(TallivarError(2091, "x"), &onlyMessage);
    EXPECT_EQ(onlyMessage.ermesag, "Table is corrupted");
    EXPECT_FALSE(onlyMessage.errtrapped.has_value());
    EXPECT_FALSE(onlyMessage.err2091.has_value());

    // The signals may be left out altogether, and the result is still Resume.
    EXPECT_EQ(ErrorTrap::errtrapb(TallivarError(2091, "x")), TrapOutcome::Resume);
}

// ---- errtrap and menuertrap ----

TEST_F(ErrorTrapTest, ErrtrapReportsLogsAndAbandonsTheProgram) {
    TrapSignals s{.errtrapped = false};
    const TallivarError e(1002, "Device not ready", "USE banks SHARED", "BS210", 17);

    // Abandon differs from End: the tables and the screens are closed, but quit is not called.
    EXPECT_EQ(trap.errtrap("BS210", e, "banks", &s), TrapOutcome::Abandon);

    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The report names the file in use, then gives the source, the message, the description from
    // the errtrapb table and the number.
    expectWarning(dialogs.messages[0],
                  "Error occurred. Error using banks file\n\nUSE banks SHARED\n\nDevice not ready\n\n"
                  "I/O failure. Check if CD is inserted\nError Number       1002");
    expectWarning(dialogs.messages[1],
                  "Device is not ready\n\nCheck if CD has been inserted in the correct drive");
    EXPECT_EQ(s.errtrapped, true);
    EXPECT_EQ(closeAllCalls, 1);
    EXPECT_EQ(closeScreensCalls, 1);
    EXPECT_EQ(quitCalls, 0);
    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 1u);
    // Here the name is stored in program and progna stays empty, the reverse of errtrapa.
    EXPECT_EQ(rows[0].progna, "");
    EXPECT_EQ(rows[0].program, "BS210");
    EXPECT_EQ(rows[0].progproc, "BS210");
}

TEST_F(ErrorTrapTest, ErrtrapClosingTexts) {
    // These texts differ in part from those of errtrapa. A corrupted table, for instance, gets the
    // general text that points to the error file.
    const std::vector<std::pair<int, QString>> cases = {
        {1105, "Error writing record \n\nTo update files on a CD drive you must use a Rewritable drive"},
        {111, "Critical Error:\n\nYou cannot change the files on this media e.g. CD"},
        {1,
         "File does not exist on this Drive or in this Directory\n\n"
         "If attempting to read from CD check if correct CD has been inserted\n"
         "Otherwise, check your directory configuration using Program QD197"},
        {2091, "SYSTEM ERROR. See Error File for details"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        // Clears the previous case's messages, so the closing text is at index 1 every time.
        dialogs.clear();
        trap.errtrap("BS210", TallivarError(number, "m", "s"), "trans");
        ASSERT_EQ(dialogs.messages.size(), 2u);
        expectWarning(dialogs.messages[1], text);
    }
}

TEST_F(ErrorTrapTest, ErrtrapReportWithoutDescriptionHasOnlyTheNumberLine) {
    // Number 1705 has no description, so the number line follows the message directly instead of
    // leaving an empty line.
    trap.errtrap("BS210", TallivarError(1705, "in use", "USE trans EXCLUSIVE"), "trans");
    ASSERT_FALSE(dialogs.messages.empty());
    expectWarning(dialogs.messages[0],
                  "Error occurred. Error using trans file\n\nUSE trans EXCLUSIVE\n\nin use\n\n"
                  "Error Number       1705");
}

TEST_F(ErrorTrapTest, MenuertrapReportsAndResumesWithoutRecord) {
    TrapSignals s{.errtrapped = false, .errtrapd = false, .err2091 = false};

    // The file name is passed in by the caller for the report. The result is Resume, with no table
    // closed and no row written.
    EXPECT_EQ(trap.menuertrap(TallivarError(2091, "corrupt", "USE menus"), "menus", &s), TrapOutcome::Resume);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectWarning(dialogs.last(),
                  "Error executing MENU code. Error using menus file\n\nUSE menus\n\ncorrupt\n\n"
                  "Data file is corrupted\nError Number       2091");
    // All three declared signals are set here, whereas errtrapb would leave errtrapd alone.
    EXPECT_EQ(s.errtrapped, true);
    EXPECT_EQ(s.errtrapd, true);
    EXPECT_EQ(s.err2091, true);
    EXPECT_EQ(closeAllCalls, 0);
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(errfileRows(home.path()).empty());
}

// ---- errcatcher ----

TEST_F(ErrorTrapTest, ErrcatcherTexts) {
    // Number 1 is taken as a missing program and leads to the download advice. Another number,
    // such as 1705, gives the general text with the support site and the number.
    EXPECT_EQ(trap.errcatcher(1, "BS426"), TrapOutcome::Resume);
    EXPECT_EQ(trap.errcatcher(1705, "BS426"), TrapOutcome::Resume);

    ASSERT_EQ(dialogs.messages.size(), 2u);
    expectWarning(dialogs.messages[0],
                  "Program BS426 not found\n\n"
                  "Click on the Tallivar on the Web option on the Help menu\n"
                  "Use the link to visit the Tallivar web site. On the web site,\n"
                  "navigate to Program Updates and download program: BS426");
    expectWarning(dialogs.messages[1],
                  "Unexpected Error starting BS426\n\n"
                  "Please report problem and following error number to support@tallivar.example\n"
                  "Error No: 1705");
    EXPECT_EQ(quitCalls, 0);
}

// ---- the hook and the event-handler boundary ----

TEST_F(ErrorTrapTest, InstallingReplacesAndClearingRestoresTheDefault) {
    EXPECT_EQ(trap.errorHook().installed(), nullptr);
    // The hook holds one handler at a time, so setonerror() has to replace this one rather than
    // add to it.
    trap.errorHook().install(ErrorTrap::etrapHandler());
    trap.setonerror("BS419");
    // Has to stop the test when nothing is installed, because the next line reads through the
    // pointer.
    ASSERT_NE(trap.errorHook().installed(), nullptr);
    EXPECT_EQ(trap.errorHook().installed()->name, "errtrapa");
    trap.errorHook().clear();
    EXPECT_EQ(trap.errorHook().installed(), nullptr);
}

TEST_F(ErrorTrapTest, GuardedWithoutHandlerShowsTheErrorAndEndsWithoutRecord) {
    // The exception does not leave guarded(). Without a handler it is shown under the title
    // "Error" and the program quits, with neither a row nor a closing of the tables.
    trap.guarded([] { throw TallivarError(1705, "database is locked", "USE catcodes EXCLUSIVE"); });

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().icon, Icon::Exclamation);
    EXPECT_EQ(dialogs.last().text, "database is locked\n\nError 1705");
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(closeAllCalls, 0);
    EXPECT_TRUE(errfileRows(home.path()).empty());
}

TEST_F(ErrorTrapTest, GuardedUnderEtrapSwallowsTheError) {
    trap.errorHook().install(ErrorTrap::etrapHandler());
    // Tells a swallowed error apart from a handler that was never run, since neither shows a
    // message.
    bool ran = false;

    trap.guarded([&] {
        ran = true;
        throw TallivarError(1, "cancelled");
    });

    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(errfileRows(home.path()).empty());
}

TEST_F(ErrorTrapTest, GuardedDispatchesToErrtrapa) {
    trap.setonerror("BS419");

    trap.guarded(
        [] { throw TallivarError(1943, "Member bks does not evaluate", "x = bks.y", "pretrans", 9); });

    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectWarning(dialogs.last(), "Member <name> does not evaluate to an object");
    EXPECT_EQ(quitCalls, 1);
    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].progna, "BS419");
    EXPECT_EQ(rows[0].progproc, "pretrans");
}

TEST_F(ErrorTrapTest, RunningOutOfMemoryInAHandlerIsTrappedAsError43) {
    // bad_alloc carries neither number nor text of the trap's kind, so guarded() turns it into
    // error 43 with a fixed message.
    trap.guarded([] { throw std::bad_alloc(); });  // nothing installed: the platform's default
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.last().title, "Error");
    EXPECT_EQ(dialogs.last().text, "There is not enough memory to complete this operation\n\nError 43");
    EXPECT_EQ(quitCalls, 1);

    dialogs.clear();
    trap.setonerror("BS419");
    trap.guarded([] { throw std::bad_alloc(); });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // 43 has no text of its own in errtrapa, so the user sees the general one while the row keeps
    // the message about memory.
    expectWarning(dialogs.last(), SystemErrorText);
    const auto rows = errfileRows(home.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].progna, "BS419");
    EXPECT_EQ(rows[0].errnum, 43);
    EXPECT_EQ(rows[0].ermesage, "There is not enough memory to complete this operation");
    // The count covers both halves of the test, as it is not reset between them.
    EXPECT_EQ(quitCalls, 2);
}

TEST_F(ErrorTrapTest, GuardedRunsAnErrorFreeHandlerQuietly) {
    trap.setonerror("BS419");
    int runs = 0;
    // A handler that does not throw runs exactly once, and the installed trap is not called.
    trap.guarded([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(quitCalls, 0);
}

// ---- Errorhand ----

TEST_F(ErrorTrapTest, ErrorhandInUseWaitsWithoutLogging) {
    // Both hooks are filled first, so finding them empty at the end proves that Errorhand cleared
    // them.
    trap.setonerror("BS419");
    trap.escapeHook().install({"etrap", [] { ErrorTrap::etrap(); }});

    // For 1705 a wait message replaces the error text and nothing is logged, yet the tables are
    // closed and the program still quits.
    EXPECT_EQ(trap.Errorhand({.program = "BS100", .code = "USE banks", .message = "in use", .number = 1705}),
              TrapOutcome::End);

    EXPECT_EQ(dialogs.waits, QStringList{"System In Use"});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(errlogRows(common.path()).empty());
    EXPECT_EQ(closeAllCalls, 1);
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(trap.errorHook().installed(), nullptr);
    EXPECT_EQ(trap.escapeHook().installed(), nullptr);
}

TEST_F(ErrorTrapTest, ErrorhandLogsToTheCommonFolder) {
    const QString code = QStringLiteral("C").repeated(199) + QStringLiteral("z") + QString(50, 'D');

    trap.Errorhand({.program = "BS100",
                    .snippet = "menu start",
                    .code = code,
                    .message = "write failed",
                    .status = "posting",
                    .number = 1105,
                    .line = 33,
                    .usercode = 2});

    EXPECT_EQ(dialogs.waits, QStringList{"SYSTEM ERROR"});
    const auto rows = errlogRows(common.path());
    ASSERT_EQ(rows.size(), 1u);
    const ErrlogRow& r = rows[0];
    EXPECT_EQ(r.erprog, "BS100");
    EXPECT_EQ(r.snippet, "menu start");
    EXPECT_EQ(r.ercode, QStringLiteral("C").repeated(199) + "z");
    EXPECT_EQ(r.ermess, "write failed");
    EXPECT_EQ(r.statmsg, "posting");
    EXPECT_EQ(r.errorno, 1105);
    EXPECT_EQ(r.erline, 33);
    EXPECT_EQ(r.usercode, 2);
    EXPECT_EQ(r.xdate, "2024-03-05");
    EXPECT_EQ(r.xtime, "14:07:09");
    EXPECT_TRUE(errfileRows(home.path()).empty());
    EXPECT_EQ(closeAllCalls, 1);
    EXPECT_EQ(quitCalls, 1);
}

}  // namespace
