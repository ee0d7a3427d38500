#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <memory>

// Two people, each an unprivileged user with their own program folder and a umask of 022,
// share one setgid data folder of their group, as the README's "Sharing a data folder" sets it
// up: both import, neither changes a mode by hand. Runs as root (as scripts/test does in CI),
// which alone can act as other users.

namespace {

constexpr uid_t Books = 54190;  // the group of the shared folder
constexpr uid_t Kim = 54191, Lee = 54192;

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

// Transactions with no account list: they go into the account the command names.
const QByteArray SavingsRegister =
    "!Type:Bank\nD15/01/2023\nT-1.00\nPShop\nCX\n^\nD16/01/2023\nT-2.50\nPShop\n^\n";

// A helper process ends with the test, however the test ends.
struct Ending {
    void operator()(QProcess* p) const {
        p->kill();
        p->waitForFinished();
        delete p;
    }
};
using Running = std::unique_ptr<QProcess, Ending>;

struct Outcome {
    int exit = -1;
    QString out, err;
};

struct SharedFolderTest : ::testing::Test {
    QTemporaryDir base;
    QString data, kimHome, leeHome;

    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP()
                << "runs only as root, which can act as two other users (scripts/test in CI is root)";
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/setpriv"))) << "setpriv (util-linux) is missing";
        // The administrator's part: a setgid data folder that the group may write, and a private
        // program folder for each person.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        data = base.filePath("books");
        ASSERT_TRUE(QDir().mkdir(data));
        ASSERT_EQ(::chown(QFile::encodeName(data).constData(), 0, Books), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 02770), 0);
        kimHome = home("kim", Kim);
        leeHome = home("lee", Lee);
        installProgram();
    }

    // The program, its data and the sample where the two users can reach them, whatever the
    // modes of the folders the build is in: bin/ and share/bs419/ as an installation has them.
    QString bs419Binary, lockHolder, sample;
    void installProgram() {
        QDir(base.path()).mkpath("bin");
        QDir(base.path()).mkpath("share");
        bs419Binary = base.filePath("bin/bs419");
        lockHolder = base.filePath("bin/record_lock_holder");
        sample = base.filePath("quicken_sample.qif");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BS419_BINARY), bs419Binary));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RECORD_LOCK_HOLDER), lockHolder));
        ASSERT_TRUE(QFile::copy(Sample, sample));
        const QString data = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../data");
        ASSERT_EQ(QProcess::execute("cp", {"-r", data, base.filePath("share/bs419")}), 0);
        ASSERT_EQ(
            QProcess::execute("chmod", {"-R", "a+rX", base.filePath("bin"), base.filePath("share"), sample}),
            0);
    }

    QString home(const char* name, uid_t uid) {
        const QString path = base.filePath(QLatin1String(name));
        QDir().mkdir(path);
        (void)::chown(QFile::encodeName(path).constData(), uid, uid);
        (void)::chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    }

    // The program run by that user, in the group, under umask 022.
    Running start(uid_t uid, const QString& home, const QString& program, const QStringList& args) {
        Running p(new QProcess);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("TMPDIR", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("XDG_RUNTIME_DIR");
        env.remove("TALLIVAR_HOME");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(home);
        p->start(QStringLiteral("/usr/bin/setpriv"),
                 QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                             QStringLiteral("--groups=%1").arg(Books), "--", "/bin/sh", "-c",
                             "umask 022; exec \"$0\" \"$@\"", program} +
                     args);
        p->waitForStarted();
        return p;
    }

    Outcome bs419(uid_t uid, const QString& home, QStringList args) {
        args << "--home" << home << "--data" << data;
        Running p = start(uid, home, bs419Binary, args);
        p->closeWriteChannel();
        p->waitForFinished(60000);
        return {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
                QString::fromUtf8(p->readAllStandardError())};
    }

    QString writeFile(const QString& home, const char* name, const QByteArray& content) {
        QFile f(QDir(home).filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        (void)::chown(QFile::encodeName(f.fileName()).constData(), 0, 0);
        (void)::chmod(QFile::encodeName(f.fileName()).constData(), 0644);
        return f.fileName();
    }

    // Every file and folder in the data folder, with its group and mode, for the record.
    std::vector<std::string> listing() const {
        std::vector<std::string> lines;
        QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            lines.push_back(QStringLiteral("%1 %2 %3:%4")
                                .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                .arg(QDir(data).relativeFilePath(path))
                                .arg(st.st_uid)
                                .arg(st.st_gid)
                                .toStdString());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Every entry keeps the folder's group and gives it write: files 0664, folders 2775.
    void expectShared() const {
        for (const std::string& line : listing()) {
            const QString entry = QString::fromStdString(line);
            SCOPED_TRACE(line);
            EXPECT_TRUE(entry.endsWith(QStringLiteral(":%1").arg(Books)));
            const bool folder = QFileInfo(QDir(data).filePath(entry.section(' ', 1, 1))).isDir();
            EXPECT_TRUE(entry.startsWith(folder ? "2775 " : "0664 "));
        }
    }
};

// Answers one line from a helper process.
QString say(QProcess& p, const QString& line) {
    p.write((line + QLatin1Char('\n')).toUtf8());
    while (!p.canReadLine() && p.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

TEST_F(SharedFolderTest, TwoUsersWithUmask022BothImportIntoOneSetgidFolder) {
    const Outcome first = bs419(Kim, kimHome, {"import", sample, "--yes", "--statements", "monthly"});
    ASSERT_EQ(first.exit, 0) << first.err.toStdString();

    // Kim's copy keeps the books open meanwhile, so that the -wal and -shm files are there.
    Running open = start(Kim, kimHome, lockHolder, {data});
    ASSERT_EQ(say(*open, "open books 0"), "opened 0");

    const Outcome added = bs419(Lee, leeHome, {"account", "add", "Savings"});
    ASSERT_EQ(added.exit, 0) << added.err.toStdString();
    const QString file = writeFile(leeHome, "savings.qif", SavingsRegister);
    const Outcome second = bs419(Lee, leeHome, {"import", file, "--account", "Savings", "--yes"});
    ASSERT_EQ(second.exit, 0) << second.err.toStdString();

    const std::vector<std::string> files = listing();
    for (const std::string& line : files) std::printf("    %s\n", line.c_str());  // the modes, for the record
    for (const char* name : {"tallivar.db", "tallivar.db-wal", "tallivar.db-shm", ".tallivar-locks",
                             ".tallivar-locks/trans.lock", ".tallivar-locks/banks.lock"})
        EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(QLatin1String(name)))) << name;
    expectShared();

    const Outcome shown = bs419(Kim, kimHome, {"show", "transactions", "--account", "Savings", "--csv"});
    EXPECT_EQ(shown.exit, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out.count(QLatin1String("Shop")), 2) << shown.out.toStdString();
}

TEST_F(SharedFolderTest, ARecordLockedByOneUserRefusesAnotherUsersZapUntilItIsReleased) {
    ASSERT_EQ(bs419(Kim, kimHome, {"import", sample, "--yes"}).exit, 0);
    Running holder = start(Kim, kimHome, lockHolder, {data});
    ASSERT_EQ(say(*holder, "lock trans 1"), "locked 1");

    const Outcome refused = bs419(Lee, leeHome, {"zap", "--yes"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("ZAP cannot go ahead: record 1 of the table trans is locked by process %1 "
                       "(record_lock_hol) of user %2 on machine %3")
            .arg(holder->processId())
            .arg(Kim)
            .arg(QSysInfo::machineHostName())))
        << refused.err.toStdString();
    EXPECT_TRUE(QDir(data).entryList({"tallivar-before-zap-*"}).isEmpty()) << "nothing was done";

    ASSERT_EQ(say(*holder, "unlock trans 1"), "unlocked 1");
    const Outcome zapped = bs419(Lee, leeHome, {"zap", "--yes"});
    EXPECT_EQ(zapped.exit, 0) << zapped.err.toStdString();
}

// As an earlier release left them, made by Kim under umask 022: the next user is told which
// file or folder, whose, its mode and what to run.
TEST_F(SharedFolderTest, AFileOrFolderTheGroupMayNotWriteIsNamedWithItsOwnerAndMode) {
    struct Case {
        const char* made;  // by Kim, with this program
        const char* name;
        const char* kind;
        const char* mode;
        const char* chmod;
    };
    for (const Case& c : {Case{"/bin/mkdir", ".tallivar-locks", "folder", "2755 (rwxr-sr-x)", "g+ws"},
                          Case{"/usr/bin/touch", "tallivar.db", "file", "0644 (rw-r--r--)", "g+w"}}) {
        SCOPED_TRACE(c.name);
        for (const QString& entry :
             QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QProcess::execute("rm", {"-rf", QDir(data).filePath(entry)});
        const QString path = QDir(data).filePath(QLatin1String(c.name));
        start(Kim, kimHome, QLatin1String(c.made), {path})->waitForFinished();
        if (QLatin1String(c.name) != QLatin1String("tallivar.db"))
            ASSERT_EQ(bs419(Kim, kimHome, {"init"}).exit, 0);

        const Outcome refused = bs419(Lee, leeHome, {"account", "add", "Savings"});
        EXPECT_EQ(refused.exit, 3);
        EXPECT_TRUE(refused.err.contains(
            QStringLiteral("You may not write the %1 %2: it belongs to user %3 and group %4, mode %5.\n\n"
                           "Its group may not write it. Ask %3 or the administrator to run: chmod %6 '%2'")
                .arg(QLatin1String(c.kind), path)
                .arg(Kim)
                .arg(Books)
                .arg(QLatin1String(c.mode), QLatin1String(c.chmod))))
            << refused.err.toStdString();
    }
}

}  // namespace
