#pragma once

#include <QStringList>

class Database;

// What a file lacks of the tables that live in the given folders (TableHome flags): the
// statements that create each missing table, add each missing column and create each missing
// index and each missing trigger, in that order. Empty when nothing is missing. Tables and columns the file
// holds beyond these are left as they are: a file loses nothing.
QStringList missingSchema(Database& db, unsigned folders);
