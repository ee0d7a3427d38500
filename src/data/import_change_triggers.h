#pragma once

#include <QStringList>

// The triggers that keep importchanges: after a row of a bookkeeping table that a posted import
// wrote or changed is updated to other values, its table and record number. Undoing the import
// refuses when such a row was changed after its posting. They cost nothing while a posting
// inserts its rows, and there are no DELETE triggers, so emptying a table stays a truncate.
// Books on a server have the same triggers, calling one plpgsql function.
namespace ImportChangeTriggers {
// The tables watched: those whose rows an import writes.
const QStringList& tables();
// The trigger of each watched table that lives in the given folders (TableHome flags), with its
// name, as CREATE TRIGGER statements.
QStringList createStatements(unsigned folders);
// The name SQLite knows a table's trigger by.
QString nameFor(const QString& table);
// DROP TRIGGER statements for every watched table.
QStringList dropStatements();

// The statements that give the books in a server's schema the function and the triggers, in
// place of any they had.
QStringList serverCreateStatements(const QString& schema);
QString serverFunctionName();
// How many triggers books on a server have when they are whole.
int serverTriggerCount();
// The session setting that sets the server's triggers aside while it is 'on' (their WHEN reads it).
extern const char* const UndoingSetting;
}  // namespace ImportChangeTriggers
