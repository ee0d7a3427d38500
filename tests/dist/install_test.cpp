#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "core/install_paths.h"
#include "data/database.h"

// The program as `cmake --install` lays it out in a prefix: it runs from there and finds the
// data installed beside it, and the desktop finds its entry, icon and file type.

namespace {

const QString Sample = QDir(QStringLiteral(FIXTURES_DIR)).filePath("../../samples/quicken_sample.qif");

struct Outcome {
    int exit = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

struct InstallTest : ::testing::Test {
    QTemporaryDir prefix;
    QTemporaryDir home;

    QString installed(const QString& path) const { return QDir(prefix.path()).filePath(path); }

    void SetUp() override {
        const Outcome r =
            run(QStringLiteral(CMAKE_COMMAND), {"--install", BS419_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    }
};

TEST_F(InstallTest, TheInstalledProgramRunsAndFindsItsData) {
    const QString bs419 = installed("bin/bs419");
    EXPECT_EQ(run(bs419, {"--version"}).out, "bs419 61\n");

    const Outcome init = run(bs419, {"init", "--home", home.path()});
    ASSERT_EQ(init.exit, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains("\nProgram data:   " + installed("share/bs419") + "\n"))
        << init.out.toStdString();
    // The captions of the other language, its row and the flags, from the installed data.
    {
        const auto program = Database::open(home.path(), Database::Folder::Program, Database::Mode::ReadOnly);
        EXPECT_GT(program->rawCount("captions"), 100);
        EXPECT_EQ(program->rawCount("language"), 1);
        EXPECT_EQ(program->rawCount("flags"), 2);
    }

    // A fresh program folder takes the installed help and the installed User Guide.
    const Outcome guide = run(bs419, {"guide", "UG419S0101", "--home", home.path()});
    EXPECT_EQ(guide.out,
              QUrl::fromLocalFile(installed("share/bs419/guide/UG419S0101.html")).toString() + "\n")
        << guide.err.toStdString();
    EXPECT_TRUE(run(bs419, {"help", "BS419S0204", "--home", home.path()}).out.startsWith("Clear All\n"));

    const Outcome imported = run(bs419, {"import", Sample, "--home", home.path(), "--yes"});
    EXPECT_EQ(imported.exit, 0) << imported.err.toStdString();
    const QString file = QFileInfo(Sample).absoluteFilePath();
    EXPECT_TRUE(
        imported.out.startsWith("Imported " + file + " (Quicken) into account 1 \"Current Account\".\n"))
        << imported.out.toStdString();
}

// The screens are a module of their own: the installed program finds it in its library folder,
// and the headless program needs none of the screens' libraries.
TEST_F(InstallTest, TheInstalledProgramOpensItsScreensFromTheirModule) {
    const Outcome needed = run(QStringLiteral("readelf"), {"--dynamic", installed("bin/bs419")});
    ASSERT_EQ(needed.exit, 0) << needed.err.toStdString();
    EXPECT_TRUE(needed.out.contains("[libQt6Core.so.6]")) << needed.out.toStdString();
    for (const char* library : {"libQt6Widgets", "libQt6Gui", "libQt6PrintSupport"})
        EXPECT_FALSE(needed.out.contains(QLatin1String(library))) << library;

    // The start screen loads the shipped captions into a fresh program folder; a program that
    // found no screens would have ended at once.
    QProcess screens;
    screens.setProgram(installed("bin/bs419"));
    screens.setArguments({"--home", home.path()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    screens.setProcessEnvironment(environment);
    screens.start();
    ASSERT_TRUE(screens.waitForStarted());
    const QString db = QDir(home.path()).filePath(Database::FileName);
    for (int waited = 0; waited < 20000 && screens.state() == QProcess::Running && !QFileInfo::exists(db);
         waited += 20)
        screens.waitForFinished(20);
    EXPECT_EQ(screens.state(), QProcess::Running) << screens.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(db));
    screens.kill();
    screens.waitForFinished();
}

TEST_F(InstallTest, TheDesktopFilesAreWhereTheDesktopLooks) {
    for (const char* path :
         {"bin/bs419", "lib/bs419/bs419-screens.so", "share/bs419/README", "share/bs419/help/messages.json",
          "share/bs419/help/uglinks.json", "share/bs419/guide/UG419S0101.html", "share/bs419/captions.tsv",
          "share/bs419/languages.tsv", "share/bs419/flags/1-english.png", "share/bs419/flags/2-french.png",
          "share/applications/bs419.desktop", "share/metainfo/example.tallivar.bs419.metainfo.xml",
          "share/icons/hicolor/scalable/apps/bs419.svg", "share/mime/packages/bs419.xml",
          "share/man/man1/bs419.1.gz", "share/bash-completion/completions/bs419", "share/doc/bs419/copyright",
          "share/doc/bs419/changelog.gz"})
        EXPECT_TRUE(QFileInfo(installed(path)).isFile()) << path;
    EXPECT_TRUE(QFileInfo(installed("bin/bs419")).isExecutable());
}

// A file manager offers "Open with" by the file's type: a QIF file must come out as the type
// that the desktop entry names, whatever its letter case, once the type database is rebuilt.
TEST_F(InstallTest, AQifFileHasTheTypeTheDesktopEntryOpens) {
    const Outcome built = run(QStringLiteral("update-mime-database"), {installed("share/mime")});
    ASSERT_EQ(built.exit, 0) << built.err.toStdString();
    // Each test runs in a process of its own, so the type database is read first here.
    qputenv("XDG_DATA_DIRS", (installed("share") + ":/usr/share").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QMimeDatabase types;
    EXPECT_EQ(types.mimeTypeForFile(Sample).name(), "application/x-qif");
    EXPECT_EQ(types.mimeTypeForFile(QDir(QStringLiteral(FIXTURES_DIR)).filePath("trans_clean.qif")).name(),
              "application/x-qif");
}

TEST(InstallPaths, TheDataBesideTheProgramElseTheSourceTree) {
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("bin");
    const QString bin = QDir(prefix.path()).filePath("bin");
    const QString source = QDir::cleanPath(QStringLiteral(FIXTURES_DIR) + "/../../data");
    EXPECT_EQ(programDataFolderFor(bin), source);
    QDir(prefix.path()).mkpath("share/bs419");
    EXPECT_EQ(programDataFolderFor(bin), QDir(prefix.path()).filePath("share/bs419"));
}

}  // namespace
