#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/raw_sqlite.h"
#include "data/tallivar_error.h"

namespace {

// A data folder whose trans table spans many pages.
void fillTrans(const QString& folder, int rows) {
    const auto db = Database::open(folder);
    Bookkeeping bk(*db);
    Transaction tx(*db);
    for (int n = 1; n <= rows; ++n) {
        Trans t;
        t.transno = n;
        t.bankno = 1;
        t.statno = 1;
        t.paidto = QStringLiteral("Payee number %1 of a long list").arg(n);
        bk.add(t);
    }
    tx.commit();
}

// Zeroes the first leaf page of trans: a page that appending a row never touches.
void zeroFirstLeafOfTrans(const QString& file) {
    const qint64 page = std::stoll(
        rawValue(file, "SELECT min(pageno) FROM dbstat WHERE name = 'trans' AND pagetype = 'leaf'"));
    const qint64 size = std::stoll(rawValue(file, "PRAGMA page_size"));
    ASSERT_GE(page, 3);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((page - 1) * size);
    f.write(QByteArray(size, '\0'));
}

}  // namespace

TEST(DatabaseWriteCheck, AZeroedPageRefusesTheFirstWriteAndLeavesTheFileByteForByte) {
    QTemporaryDir dir;
    const QString file = dir.filePath(Database::FileName);
    fillTrans(dir.path(), 2000);
    zeroFirstLeafOfTrans(file);

    // SQLite alone appends to such a file without a word.
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(Database::FileName);
    ASSERT_TRUE(QFile::copy(file, copy));
    EXPECT_EQ(rawExec(copy, "INSERT INTO trans (transno) VALUES (2001)"), "");

    const QByteArray before = bytesOf(file);
    const auto db = Database::open(dir.path());
    Bookkeeping bk(*db);
    EXPECT_EQ(bk.bankByNo(1), std::nullopt);          // reading what is intact still works
    for (int attempt = 1; attempt <= 2; ++attempt) {  // a refusal is not remembered as a pass
        SCOPED_TRACE(attempt);
        try {
            Transaction tx(*db);
            bk.add(Trans{});
            tx.commit();
            ADD_FAILURE() << "written into a damaged file";
        } catch (const TallivarError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::TableCorrupted);
            EXPECT_EQ(e.message(), file + " is damaged");
            EXPECT_TRUE(e.statement().startsWith("PRAGMA quick_check: ")) << e.statement().toStdString();
        }
        EXPECT_EQ(bytesOf(file), before);
    }
}
