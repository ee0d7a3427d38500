#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "import/intake/qif_lines.h"

namespace {

constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();

// A QIF text of about a megabyte: its pages are handed back once read, so the rows read again
// come from the file.
QByteArray bigFile() {
    QByteArray bytes = "!Type:Bank\r\n";
    for (int i = 0; bytes.size() < (1 << 20); ++i)
        bytes += "D01/02/2005\r\nT-" + QByteArray::number(i) + ".00\r\nPShop " + QByteArray::number(i) +
                 "\r\n^\r\n";
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

timespec modified(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

void setModified(const QString& path, const timespec& when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace

TEST(SourceFile, TheHashIsTheSha256OfTheFileAsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qif");
    const QByteArray bytes = bigFile();
    write(path, bytes);
    const QifLines::ReadResult read = QifLines::readFile(path, NoLimit);
    ASSERT_TRUE(read.lines) << read.error.toStdString();
    EXPECT_EQ(read.lines->sha256(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    EXPECT_TRUE(QifLines::fromBytes(bytes).sha256().isEmpty());
}

// Each change the check must find, and whether the quick check (no reading) finds it too.
TEST(SourceFile, AChangeOnDiskIsFoundAndNamed) {
    const struct {
        const char* name;
        void (*change)(const QString& path, const QByteArray& bytes);
        const char* reason;  // nullptr: no change found
        bool foundWithoutReading;
    } cases[] = {
        {"nothing changed", [](const QString&, const QByteArray&) {}, nullptr, true},
        {"a line added",
         [](const QString& path, const QByteArray& bytes) { write(path, bytes + "D01/03/2005\r\n"); },
         "its size is not the same", true},
        {"the same bytes written again later",
         [](const QString& path, const QByteArray& bytes) {
             timespec t = modified(path);
             write(path, bytes);
             t.tv_sec -= 10;
             setModified(path, t);
         },
         "its modification time is not the same", true},
        {"a byte changed, the time put back",
         [](const QString& path, const QByteArray& bytes) {
             const timespec t = modified(path);
             QByteArray other = bytes;
             other[other.size() / 2] = other[other.size() / 2] == '1' ? '2' : '1';
             write(path, other);
             setModified(path, t);
         },
         "its contents are not the same", false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("a.qif");
        const QByteArray bytes = bigFile();
        write(path, bytes);
        const QifLines::ReadResult read = QifLines::readFile(path, NoLimit);
        ASSERT_TRUE(read.lines) << read.error.toStdString();
        c.change(path, bytes);
        const std::optional<QString> found = read.lines->changeSinceRead(true);
        const std::optional<QString> quick = read.lines->changeSinceRead(false);
        if (!c.reason) {
            EXPECT_FALSE(found) << found->toStdString();
            EXPECT_FALSE(quick);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, QStringLiteral("The file %1 has changed since it was read: %2\n\n"
                                         "No Transactions were imported. Get the QIF file again to import "
                                         "what it holds now")
                              .arg(path, QString::fromLatin1(c.reason)));
        EXPECT_EQ(quick.has_value(), c.foundWithoutReading);
    }
}

// Cut short after it was read: the rows beyond the cut read as zero bytes, never a crash, and
// the file counts as changed even once it has its old length again.
TEST(SourceFile, AFileCutShortWhileReadIsNoCrash) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qif");
    const QByteArray bytes = bigFile();
    write(path, bytes);
    const QifLines::ReadResult read = QifLines::readFile(path, NoLimit);
    ASSERT_TRUE(read.lines) << read.error.toStdString();
    const QifLines& lines = *read.lines;
    const QString first = lines.text(1), last = lines.text(lines.rowCount() - 1);
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 4096), 0);
    EXPECT_EQ(lines.text(1), first);  // its page was in the cache still
    EXPECT_NE(lines.text(lines.rowCount() - 1), last);
    EXPECT_EQ(lines.bytes(lines.rowCount() - 1).count('\0'), lines.bytes(lines.rowCount() - 1).size());
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), bytes.size()), 0);
    const std::optional<QString> found = lines.changeSinceRead(false);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->contains("part of it can no longer be read")) << found->toStdString();
}
