#pragma once

#include <QString>
#include <vector>

// The stored form of a field: text without trailing padding, money as integer cents,
// dates as YYYY-MM-DD and date-times as YYYY-MM-DDTHH:MM:SS (NULL when empty), logicals as 0/1.
enum class FieldKind { Text, Memo, Number, Money, Date, DateTime, Logical };

struct FieldDef {
    const char* name;
    FieldKind kind;
    int width = 0;  // maximum length of a text, digits of a number; 0 when not fixed
};

struct IndexDef {
    const char* tag;      // the index tag's name
    const char* columns;  // SQL column list of the key
};

struct TableDef {
    const char* name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    // A run-wide table of the program folder (as the suite's menu is), never one of the data
    // folder's; false for the tables that stay where they are today.
    bool runWide = false;
};

namespace Schema {
// Raised whenever the table layout changes; stored in PRAGMA user_version.
// 2: the message store tables messages and language
// 3: the suite's access rights, viewing log, prediction switches and menu (wsecuser, wsecfile,
//    translog, predicts, nodefile); the help balloons, User Guide links and guide choices
//    (balloons, uglinks, userpref)
constexpr int Version = 3;
// Marks a file as a tallivar.db (PRAGMA application_id): "TALV".
constexpr qint32 ApplicationId = 0x54414C56;
// The version that files made before the marking carry, with application id 0.
constexpr int UnmarkedVersion = 1;

// Every table a tallivar.db holds. The same layout serves the data folder and the program
// folder, so that when the data folder is the core data folder the two files are one; a table
// marked runWide is read from the program folder's file only.
const std::vector<TableDef>& tables();
const TableDef* find(const QString& name);

// The tables that clearing all data empties, in the order they are opened.
const std::vector<QString>& zapOpenOrder();
// ...and in the order they are emptied.
const std::vector<QString>& zapEmptyOrder();

// CREATE statements for one table and its indexes.
QStringList createStatements(const TableDef& table);
// The columns a table of an older file lacks, added with their defaults, so that its rows stay.
QStringList addColumnStatements(const TableDef& table, const QStringList& existingColumns);
}  // namespace Schema
