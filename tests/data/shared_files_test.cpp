#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "cli/import_command.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/network_folders.h"
#include "data/record_locks.h"
#include "data/shared_files.h"
#include "data/tallivar_error.h"
#include "support/temp_home.h"

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A umask for the length of a test.
struct Umask {
    explicit Umask(mode_t mask) : former(::umask(mask)) {}
    ~Umask() { ::umask(former); }
    mode_t former;
};

TEST(SharedFiles, EveryFileTheProgramMakesTakesTheFoldersModeWhateverTheUmask) {
    struct Case {
        mode_t folder, umask, files, folders;
    };
    for (const Case& c : {Case{02775, 022, 0664, 02775}, Case{02770, 077, 0664, 02775},
                          Case{0755, 022, 0644, 0755}, Case{0700, 0, 0644, 0755}}) {
        SCOPED_TRACE(
            QStringLiteral("folder %1, umask %2").arg(c.folder, 0, 8).arg(c.umask, 0, 8).toStdString());
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folder), 0);
        Umask mask(c.umask);
        {
            const auto db = Database::open(dir.path());  // in WAL mode: -wal and -shm are open
            TableHolds holds(dir.path());
            holds.hold("trans", HoldMode::Shared);
            RecordLocks locks(dir.path());
            ASSERT_TRUE(locks.lock("banks", 1));
            QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QStringList seen;
            int holderFiles = 0;
            while (it.hasNext()) {
                const QString path = it.next();
                const QString name = QDir(dir.path()).relativeFilePath(path);
                // Only its holder writes a holder file; everyone may read it.
                const bool holderFile = name.startsWith(QLatin1String(".tallivar-locks/holders/"));
                holderFiles += holderFile;
                if (!holderFile) seen << name;
                EXPECT_EQ(modeOf(path), holderFile              ? 0644
                                        : it.fileInfo().isDir() ? c.folders
                                                                : c.files)
                    << name.toStdString();
            }
            seen.sort();
            EXPECT_EQ(seen.join(' ').toStdString(),
                      ".tallivar-locks .tallivar-locks/banks.lock .tallivar-locks/holders "
                      ".tallivar-locks/trans.lock "
                      "tallivar.db tallivar.db-shm tallivar.db-wal");
            EXPECT_EQ(holderFiles, 2) << "one for the holds, one for the record locks";
        }
        EXPECT_TRUE(QDir(dir.filePath(".tallivar-locks/holders")).isEmpty())
            << "holder files go with their holders";
    }
}

TEST(SharedFiles, AFileTheUserMayNotWriteIsNamedWithItsOwnerGroupAndMode) {
    QTemporaryDir dir;
    const QString file = dir.filePath("tallivar.db");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    const QString text = SharedFiles::noWriteAccessText(file);
    const QString owner =
        SharedFiles::noWriteAccessText(file).section(QLatin1String("belongs to user "), 1).section(' ', 0, 0);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("You may not write the file %1: it belongs to user ").arg(file)));
    EXPECT_TRUE(text.contains(QLatin1String(", mode 0644 (rw-r--r--).")));
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("Its group may not write it. Ask %1 or the administrator to run: "
                                     "chmod g+w '%2'")
                          .arg(owner, file)))
        << text.toStdString();
    const TallivarError e = SharedFiles::noWriteAccess(EACCES, file, "open");
    EXPECT_EQ(e.message(), text);
    EXPECT_TRUE(e.explainsItself()) << "the error trap shows it, not the read-only media text";
    EXPECT_FALSE(SharedFiles::noWriteAccess(EROFS, file, "open").explainsItself());
}

// statfs types as the system gives them.
constexpr long Ext4 = 0xEF53, Nfs = 0x6969, Cifs = 0xFF534D42, Fuse = 0x65735546, Smb2 = 0xFE534D42;

struct NetworkFolderTest : ::testing::Test {
    QTemporaryDir dir;
    void fake(long type) {
        NetworkFolders::setFileSystemTypeForTests([type](const QString&) { return type; });
    }
    void TearDown() override {
        NetworkFolders::setFileSystemTypeForTests({});
        NetworkFolders::setAllowed(false);
    }
};

TEST_F(NetworkFolderTest, NetworkFileSystemsAreToldFromLocalOnes) {
    const std::pair<long, std::optional<QString>> cases[] = {
        {Ext4, std::nullopt}, {Nfs, "NFS"}, {Cifs, "SMB/CIFS"}, {Smb2, "SMB/CIFS"}, {Fuse, "FUSE"}};
    for (const auto& [type, name] : cases) {
        fake(type);
        EXPECT_EQ(NetworkFolders::fileSystemOf(dir.path()), name) << std::hex << type;
    }
    NetworkFolders::setFileSystemTypeForTests({});
    EXPECT_EQ(NetworkFolders::fileSystemOf(dir.path()), std::nullopt) << "a test's temporary folder is local";
}

TEST_F(NetworkFolderTest, AFolderOnNfsIsRefusedBeforeAnythingIsWritten) {
    fake(Nfs);
    try {
        Database::open(dir.path(), Database::Folder::Data);
        FAIL() << "opened";
    } catch (const TallivarError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::ReadOnlyMedia);
        EXPECT_TRUE(e.explainsItself());
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "The data folder %1 is on a network file system (NFS): its books are not written there.\n\n"
                "The locks that keep two users from writing the same books at once cannot be trusted on a "
                "network file system, and books written through them can be corrupted; the database's "
                "write-ahead log does not work over a network at all.\n\n"
                "Keep books that several machines share on a PostgreSQL server (a data folder setting of "
                "postgresql://...). Where only one person at a time uses the folder, the administrator may "
                "allow it with allowNetworkFolder=true in host.ini.")
                .arg(dir.path()));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(NetworkFolders::takeNotice());
}

TEST_F(NetworkFolderTest, AnAllowedNetworkFolderRunsWithARollbackJournalAndIsNoticedOnce) {
    fake(Cifs);
    NetworkFolders::setAllowed(true);
    {
        const auto db = Database::open(dir.path(), Database::Folder::Data);
        EXPECT_TRUE(db->onNetworkFolder());
        Statement journal = db->prepare("PRAGMA journal_mode");
        ASSERT_TRUE(journal.step());
        EXPECT_EQ(journal.text(0), QLatin1String("delete"));
        journal.reset();
        char* vfs = nullptr;  // the file stays locked while open, to this process's connections only
        ASSERT_EQ(sqlite3_file_control(db->handle(), "main", SQLITE_FCNTL_VFSNAME, &vfs), SQLITE_OK);
        EXPECT_STREQ(vfs, "unix-excl");
        sqlite3_free(vfs);
        Transaction tx(*db);
        db->exec("INSERT INTO tagcodes (tagcd) VALUES ('T1')");
        tx.commit();
        // Another process (another user's copy) cannot read it meanwhile.
        const pid_t child = fork();
        if (child == 0) {
            sqlite3* other = nullptr;
            sqlite3_open_v2(QFile::encodeName(dir.filePath("tallivar.db")).constData(), &other,
                            SQLITE_OPEN_READONLY, nullptr);
            _exit(sqlite3_exec(other, "SELECT count(*) FROM tagcodes", nullptr, nullptr, nullptr) & 0xff);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), SQLITE_BUSY);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("tallivar.db-wal")));
    EXPECT_EQ(
        NetworkFolders::takeNotice(),
        QStringLiteral("The data folder %1 is on a network file system (SMB/CIFS), which allowNetworkFolder "
                       "allows. Its books run without a write-ahead log and are locked whole while a copy of "
                       "the program has them open: one user at a time.")
            .arg(dir.path()));
    Database::open(dir.path(), Database::Folder::Data);
    EXPECT_FALSE(NetworkFolders::takeNotice()) << "once per run";
}

TEST_F(NetworkFolderTest, AnImportPostsIntoAnAllowedNetworkFolderAndSaysSoOnce) {
    TempHome home;  // the core data folder: the program folder's connections share its file
    home.host.allowNetworkFolder = true;
    fake(Nfs);
    ImportOptions options;
    options.file = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");
    options.yes = true;
    EXPECT_EQ(runImportCommand(home.host, options), 0);
    EXPECT_FALSE(NetworkFolders::takeNotice()) << "the import told it already";
    const auto db = Database::open(home.path(), Database::Folder::CoreData, Database::Mode::ReadOnly);
    EXPECT_GT(db->rawCount("trans"), 0);
    EXPECT_FALSE(QFile::exists(home.path("tallivar.db-wal")));
}

}  // namespace
