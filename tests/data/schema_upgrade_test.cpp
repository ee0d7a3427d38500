#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "core/host.h"
#include "data/database.h"
#include "data/raw_sqlite.h"
#include "data/schema.h"
#include "data/tallivar_error.h"

namespace {

// What schema 3 added to the layout of release 61 (schema 2): the screen services' tables.
const QStringList AddedBySchema3 = {"formposn", "formlist", "captions", "flags",
                                    "balloons", "uglinks",  "userpref"};

// The layout of release 61, which made every table in every folder's file: the schema of today
// without what came later, less the fields `without` names ("table.field").
std::string release61Tables(const QStringList& without = {}) {
    std::string sql;
    for (const TableDef& t : Schema::tables()) {
        if (AddedBySchema3.contains(QLatin1String(t.name))) continue;
        TableDef old = t;
        std::erase_if(old.fields, [&](const FieldDef& f) {
            return without.contains(
                QStringLiteral("%1.%2").arg(QLatin1String(t.name), QLatin1String(f.name)));
        });
        for (const QString& create : Schema::createStatements(old)) sql += create.toStdString() + ";\n";
    }
    return sql;
}

// A row in each kind of table the releases kept: bookkeeping, run-wide, error trap, suite.
const char* const Release61Rows =
    "INSERT INTO banks (bankno, bank_desc, statbal, statbaldt) VALUES (3, 'Current', 12550, '2024-01-31');"
    "INSERT INTO bankstat (bankno, statno, openingbal, complete) VALUES (3, 1, 0, 1);"
    "INSERT INTO trans (transno, bankno, statno, paidto, amount, xtype) VALUES (1, 3, 1, 'Baker', 1250, 'D');"
    "INSERT INTO trans (transno, bankno, statno, paidto, amount, xtype, deleted) VALUES (2, 3, 1, 'Gone', 5, "
    "'D', 1);"
    "INSERT INTO catcodes (catno, catcd) VALUES (7, 'Food');"
    "INSERT INTO syspaths (userpath1) VALUES ('/home/qif/');"
    "INSERT INTO messages (callcode, altlangno, mesage, omesage) VALUES ('BS419S0702', 1, 'Append', "
    "'Ajouter');"
    "INSERT INTO language (altlangno, pendingmsg) VALUES (1, 'Pending');"
    "INSERT INTO errfile (progna, errnum, ermesage, errdate) VALUES ('BS419', 1105, 'full', '2024-02-01');"
    "INSERT INTO errlog (erprog, errorno) VALUES ('BS419', 1705);"
    "INSERT INTO seqnumbs (seqname, seqno) VALUES ('trans', 2);"
    "INSERT INTO STorders (stono) VALUES ('SO1');";

QSet<QString> tablesOf(Database& db) {
    Statement s = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
    QSet<QString> names;
    while (s.step()) names.insert(s.text(0));
    return names;
}

QSet<QString> namesIn(const std::vector<const TableDef*>& tables) {
    QSet<QString> names;
    for (const TableDef* t : tables) names.insert(QLatin1String(t->name));
    return names;
}

QStringList columnsOf(Database& db, const char* table) {
    Statement s = db.prepare("SELECT name FROM pragma_table_info(?1)");
    s.bind(1, QString::fromLatin1(table));
    QStringList names;
    while (s.step()) names << s.text(0);
    return names;
}

// The dump of a file without its first line, the marks.
std::vector<std::string> rowsOf(const QString& path) {
    std::vector<std::string> lines = dumpOf(path);
    lines.erase(lines.begin());
    return lines;
}

// Every line of `before` is in `after`, in its order: no table, row or value was lost.
bool keepsEveryLine(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    auto at = after.begin();
    for (const std::string& line : before) {
        at = std::find(at, after.end(), line);
        if (at == after.end()) return false;
        ++at;
    }
    return true;
}

struct SchemaUpgrade : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(Database::FileName); }
    void write(const std::string& sql) const { ASSERT_EQ(rawExec(file(), sql.c_str()), ""); }
    // A file as release 61 left it, with rows in it.
    void writeRelease61File(const QStringList& without = {}) const {
        QFile::remove(file());
        write("PRAGMA journal_mode = WAL;" + release61Tables(without) + Release61Rows +
              "PRAGMA application_id = 1413565526; PRAGMA user_version = 2;");
    }
};

}  // namespace

// Each folder's file of release 61 opened by the folder that owns it: it gains the tables, columns
// and indexes of that folder and keeps every table and row it had, those of the other folder too.
TEST_F(SchemaUpgrade, AFileOfRelease61GainsItsFoldersNewTablesAndKeepsEveryRow) {
    const std::vector<std::pair<Database::Folder, unsigned>> cases = {
        {Database::Folder::Program, ProgramFolder},
        {Database::Folder::Data, DataFolder},
        {Database::Folder::CoreData, ProgramFolder | DataFolder},
    };
    for (const auto& [kind, homes] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        writeRelease61File();
        const std::vector<std::string> before = rowsOf(file());

        const auto db = Database::open(dir.path(), kind);

        EXPECT_EQ(db->schemaVersion(), Schema::Version);
        EXPECT_TRUE(keepsEveryLine(before, rowsOf(file())));
        const QSet<QString> tables = tablesOf(*db);
        EXPECT_TRUE(tables.contains(namesIn(Schema::tablesIn(homes))));
        for (const QString& added : AddedBySchema3)
            EXPECT_EQ(tables.contains(added), (homes & ProgramFolder) != 0) << added.toStdString();
        // Nothing of the other folder's is dropped: release 61 kept both sets in both files.
        EXPECT_TRUE(tables.contains(QStringLiteral("banks")));
        EXPECT_TRUE(tables.contains(QStringLiteral("syspaths")));
        EXPECT_EQ(db->rawCount("trans"), 2);
    }
}

TEST_F(SchemaUpgrade, TheNewTablesComeWithTheirIndexTags) {
    writeRelease61File();
    const auto db = Database::open(dir.path(), Database::Folder::Program);
    EXPECT_EQ(rawValue(file(), "SELECT sql FROM sqlite_schema WHERE name = 'formposn_UCDxFNM'"),
              "CREATE UNIQUE INDEX formposn_UCDxFNM ON formposn (usercd, formname)");
    for (const char* index : {"formlist_formname", "captions_fcdxlna", "flags_flagno", "balloons_formname",
                              "uglinks_callcode", "userpref_usercd"})
        EXPECT_EQ(
            rawValue(file(),
                     (std::string("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = '") +
                      index + "'")
                         .c_str()),
            "1")
            << index;
}

// A field that a later version adds to a table the file has is added with its default, for the
// rows there already; so is an index the table lacks.
TEST_F(SchemaUpgrade, ANewColumnOrIndexOfAnExistingTableIsAddedToItsRows) {
    writeRelease61File({"syspaths.UGlocpath", "messages.descript", "banks.keepsafedt"});
    write("DROP INDEX trans_BXSNO;");
    const std::vector<std::string> before = rowsOf(file());

    const auto db = Database::open(dir.path(), Database::Folder::CoreData);

    EXPECT_EQ(columnsOf(*db, "syspaths"), (QStringList{"recno", "deleted", "userpath1", "UGlocpath"}));
    EXPECT_EQ(columnsOf(*db, "messages").last(), "descript");
    EXPECT_EQ(rawValue(file(), "SELECT userpath1 || '|' || UGlocpath || '|' FROM syspaths"), "/home/qif/||");
    EXPECT_EQ(rawValue(file(), "SELECT ifnull(keepsafedt, 'null') FROM banks"), "null");
    EXPECT_EQ(rawValue(file(), "SELECT count(*) FROM sqlite_schema WHERE name = 'trans_BXSNO'"), "1");
    // The old rows, each with the new value at its end.
    const std::vector<std::string> after = rowsOf(file());
    auto rowCount = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return !l.starts_with("table "); });
    };
    EXPECT_EQ(rowCount(after), rowCount(before));
    EXPECT_TRUE(std::find(after.begin(), after.end(), "1|0|/home/qif/||") != after.end());
    EXPECT_TRUE(std::find(after.begin(), after.end(), "1|0|BS419S0702|1|Append|Ajouter||") != after.end());
}

// The upgrade is one transaction: a step that fails leaves the file as release 61 left it.
TEST_F(SchemaUpgrade, AnUpgradeThatFailsLeavesTheFileAsItWas) {
    writeRelease61File();
    // Another program of the suite kept formposn without a key of its own: two rows for one
    // user and screen, so the unique index cannot be made.
    write(Schema::createStatements(*Schema::find("formposn")).first().toStdString() + ";" +
          "INSERT INTO formposn (usercd, formname, w) VALUES (1, 'BS419S01', 400);"
          "INSERT INTO formposn (usercd, formname, w) VALUES (1, 'BS419S01', 500);");
    const std::vector<std::string> before = dumpOf(file());

    EXPECT_THROW(Database::open(dir.path(), Database::Folder::Program), TallivarError);

    EXPECT_EQ(dumpOf(file()), before);
    EXPECT_EQ(rawValue(file(), "PRAGMA user_version"), "2");
}

// A new file holds its own folder's tables only; the program folder's file and a core data
// folder's are one, holding both.
TEST_F(SchemaUpgrade, ANewFileHoldsTheTablesOfItsFolder) {
    const std::vector<std::pair<Database::Folder, unsigned>> cases = {
        {Database::Folder::Program, ProgramFolder},
        {Database::Folder::Data, DataFolder},
        {Database::Folder::CoreData, ProgramFolder | DataFolder},
        {Database::Folder::Common, CommonFolder},
    };
    for (const auto& [kind, homes] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        QFile::remove(file());
        const auto db = Database::open(dir.path(), kind);
        EXPECT_EQ(tablesOf(*db), namesIn(Schema::tablesIn(homes)));
    }
    // A data folder's file opened later as the program folder gains the run-wide tables.
    QFile::remove(file());
    Database::open(dir.path(), Database::Folder::Data);
    const auto both = Database::open(dir.path(), Database::Folder::Program);
    EXPECT_EQ(tablesOf(*both), namesIn(Schema::tablesIn(ProgramFolder | DataFolder)));
}

// A new file is written whole from its folder's image; an empty file gets its tables one by
// one. Both must be the same file: same objects, same marks, same journal mode and page layout.
TEST_F(SchemaUpgrade, ANewFileFromItsImageIsTheFileCreatingItsTablesGives) {
    const auto layoutOf = [](const QString& path) {
        std::vector<std::string> lines = {rawValue(
            path,
            "SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || rootpage || ' ' || sql, "
            "char(10)) FROM (SELECT * FROM sqlite_schema ORDER BY rowid)")};
        for (const char* pragma : {"application_id", "user_version", "journal_mode", "page_size",
                                   "auto_vacuum", "encoding", "page_count", "freelist_count"})
            lines.push_back(pragma + (" " + rawValue(path, (std::string("PRAGMA ") + pragma).c_str())));
        return lines;
    };
    for (const Database::Folder kind : {Database::Folder::Program, Database::Folder::Data,
                                        Database::Folder::CoreData, Database::Folder::Common}) {
        SCOPED_TRACE(static_cast<int>(kind));
        QFile::remove(file());
        Database::open(dir.path(), kind);
        const std::vector<std::string> fromImage = layoutOf(file());
        QFile::remove(file());
        QFile(file()).open(QIODevice::WriteOnly);  // an empty file: no image, every CREATE
        Database::open(dir.path(), kind);
        EXPECT_EQ(fromImage, layoutOf(file()));
        EXPECT_EQ(rawValue(file(), "PRAGMA integrity_check"), "ok");
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.new-*"}, QDir::Files), QStringList{});  // no temporary file left
}

// Which file the host's data folder opens as: the core data folder only when it is the program
// folder itself.
TEST(HostFolders, TheDataFolderHoldsTheRunWideTablesOnlyWhenItIsTheProgramFolder) {
    QTemporaryDir home;
    QDir(home.path()).mkpath("books");
    Host host;
    host.programFolder = home.path();
    const std::vector<std::pair<QString, Database::Folder>> cases = {
        {"./", Database::Folder::CoreData},
        {".\\", Database::Folder::CoreData},
        {home.path(), Database::Folder::CoreData},
        {home.path() + "/", Database::Folder::CoreData},
        {"./books/", Database::Folder::Data},
        {QDir(home.path()).filePath("books"), Database::Folder::Data},
    };
    for (const auto& [fipath, kind] : cases) {
        host.fipath = fipath;
        EXPECT_EQ(host.dataFolderKind(), kind) << fipath.toStdString();
    }
}
