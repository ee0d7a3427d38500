#pragma once

#include <QString>

class Database;

// Removes every row of a table of the schema, the rows marked deleted among them.
void emptyTable(Database& db, const QString& table);
