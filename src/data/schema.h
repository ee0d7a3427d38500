#pragma once

#include <QString>
#include <vector>

// The stored form of a field: text without trailing padding, money as integer cents,
// dates as YYYY-MM-DD and date-times as YYYY-MM-DDTHH:MM:SS (NULL when empty), logicals as 0/1, a
// picture as the bytes of its file.
enum class FieldKind { Text, Memo, Number, Money, Date, DateTime, Logical, Picture };

struct FieldDef {
    const char* name;
    FieldKind kind;
    int width = 0;  // maximum length of a text, digits of a number; 0 when not fixed
};

struct IndexDef {
    const char* tag;      // the index tag's name
    const char* columns;  // SQL column list of the key
    bool unique = false;  // one row per key
};

// The folders whose tallivar.db holds a table (a table may live in several).
enum TableHome : unsigned {
    ProgramFolder = 1,  // the run-wide tables of the program folder
    DataFolder = 2,     // the bookkeeping and suite tables of the data folder (fipath)
    CommonFolder = 4,   // the suite's common folder (comonpath): the error log
};

struct TableDef {
    const char* name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    unsigned homes = 0;  // TableHome flags

    bool livesIn(unsigned folders) const { return (homes & folders) != 0; }
};

namespace Schema {
// Raised whenever the table layout changes; stored in PRAGMA user_version. Opening a file
// compares it with the tables below and adds what it lacks (see Database), so a new table,
// column or index needs nothing but its definition here and a higher version.
// 2: the message store tables messages and language
// 3: the screen services' tables formposn, formlist, captions, flags, balloons, uglinks and
//    userpref, one folder's tables per file; the suite's access rights, viewing log, prediction
//    switches, menu, standing orders, tax groups and month ends with their fields
// 4: the import history, imports and importrows
// 5: importchanges and the triggers that fill it, in place of importrows' digests
constexpr int Version = 5;
// Marks a file as a tallivar.db (PRAGMA application_id): "TALV".
constexpr qint32 ApplicationId = 0x54414C56;
// The version that files made before the marking carry, with application id 0.
constexpr int UnmarkedVersion = 1;

// Every table of every folder. When the data folder is the core data folder, the program
// folder's file and the data folder's are one, holding both sets.
const std::vector<TableDef>& tables();
const TableDef* find(const QString& name);
// The tables that live in any of the folders (TableHome flags), in the order of tables().
std::vector<const TableDef*> tablesIn(unsigned folders);

// The tables that clearing all data empties, in the order they are opened: the twenty-eight of
// the books, then the import history, which describes them.
const std::vector<QString>& zapOpenOrder();
// ...and in the order they are emptied.
const std::vector<QString>& zapEmptyOrder();

// CREATE statements for one table and its indexes.
QStringList createStatements(const TableDef& table);
// The statements that mark a file as a tallivar.db of this version (application id, schema
// version), run last in the transaction that gives it its tables.
QStringList markStatements();
// The column definition of a field, as CREATE TABLE and ALTER TABLE ADD COLUMN write it.
QString columnDefinition(const FieldDef& field);
// The statement that creates one index of a table, and the name SQLite knows it by.
QString createIndexStatement(const TableDef& table, const IndexDef& index);
QString indexName(const TableDef& table, const IndexDef& index);
}  // namespace Schema
