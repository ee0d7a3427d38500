#pragma once

#include <QString>

#include "data/import_history_queries.h"

class Database;

// "This file was imported on DATE as import N into ACCOUNT.", what a run is told when its
// file's bytes are those of an import still posted.
QString previousImportText(const ImportEntry& e);

// The imports still posted of a file with these bytes, oldest first; an undone one does not count.
std::vector<ImportEntry> previousImportsOf(Database& db, const QString& sha256);
