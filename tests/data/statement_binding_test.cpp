#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "data/database.h"
#include "data/money.h"

namespace {

struct Scratch {
    // Must come before db, which is opened inside it; members are destroyed in reverse, so the
    // database closes before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(dir.path());
};

}  // namespace

// One statement is reused for every row, longer and shorter values in turn, so a value
// must never keep a tail of the one bound before it.
TEST(StatementBinding, TextsReadBackExactlyAndEmptyIsNotNull) {
    Scratch s;
    // v has no declared type, so SQLite converts nothing and typeof reports the kind of value that
    // was bound.
    s.db->exec("CREATE TABLE t(n INTEGER, v)");
    const QString texts[] = {QString(1000, QLatin1Char('x')),
                             "Caf\u00e9 R\u00e9publique \u20ac10",
                             "",
                             QString(),
                             "\u65e5\u672c \U0001F600",
                             "plain"};
    Statement insert = s.db->prepare("INSERT INTO t(n, v) VALUES (?1, ?2)");
    for (int i = 0; i < std::ssize(texts); ++i) insert.bind(1, i).bind(2, texts[i]).run();

    Statement read = s.db->prepare("SELECT v, typeof(v), length(v) FROM t ORDER BY n");
    for (const QString& expected : texts) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.text(0), expected);
        EXPECT_EQ(read.text(1), "text");  // a null QString is stored as an empty text
        // SQLite's length counts code points while QString::size counts UTF-16 units. The text
        // with the emoji has 4 code points but 5 units, hence toUcs4.
        EXPECT_EQ(read.integer(2), expected.toUcs4().size());
    }
    EXPECT_FALSE(read.step());
}

TEST(StatementBinding, DatesAreStoredAsIsoTextAndInvalidOnesAsNull) {
    Scratch s;
    s.db->exec("CREATE TABLE t(n INTEGER, d)");
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2005, 1, 31), "2005-01-31"},
        {QDate(1999, 12, 4), "1999-12-04"},
        {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(1, 1, 1), "0001-01-01"},
        {QDate(), nullptr},
    };
    Statement insert = s.db->prepare("INSERT INTO t(n, d) VALUES (?1, ?2)");
    for (int i = 0; i < std::ssize(cases); ++i) insert.bind(1, i).bind(2, cases[i].first).run();

    Statement read = s.db->prepare("SELECT d FROM t ORDER BY n");
    for (const auto& [date, text] : cases) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.date(0), date);
        if (text)
            EXPECT_EQ(read.text(0), text);
        else
            EXPECT_TRUE(read.isNull(0));
    }
}

// The quick reading of plain ISO dates must agree with Qt's parser on every text.
TEST(StatementBinding, StoredTextsReadAsDatesAsQtParsesThem) {
    Scratch s;
    s.db->exec("CREATE TABLE t(n INTEGER, d)");
    const std::pair<const char*, QDate> cases[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-02-29", QDate()},
        {"2005-13-01", QDate()},
        {"2005-1-31", QDate()},
        {"2005/01/31", QDate(2005, 1, 31)},
        {"20050131", QDate()},
        {"2005-01-3x", QDate()},
        {"", QDate()},
    };
    Statement insert = s.db->prepare("INSERT INTO t(n, d) VALUES (?1, ?2)");
    for (int i = 0; i < std::ssize(cases); ++i)
        insert.bind(1, i).bind(2, QString::fromLatin1(cases[i].first)).run();

    Statement read = s.db->prepare("SELECT d FROM t ORDER BY n");
    for (const auto& [text, date] : cases) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.date(0), date) << text;
        EXPECT_EQ(read.date(0), QDate::fromString(QString::fromLatin1(text), Qt::ISODate)) << text;
    }
}

TEST(MoneyText, TwoDecimalsAndASignWhenNegative) {
    // -5 needs its sign written separately, since -5 / 100 is 0 and loses it. The smallest int64
    // has no positive counterpart in 64 bits, so plain negation would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.00"},
        {5, "0.05"},
        {-5, "-0.05"},
        {100, "1.00"},
        {123450, "1234.50"},
        {-123450, "-1234.50"},
        {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
    };
    for (const auto& [cents, text] : cases) EXPECT_EQ(Money::fromCents(cents).toString(), text) << cents;
}
