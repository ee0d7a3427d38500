#pragma once

#include <QDate>
#include <optional>

class Database;

// The purge days of the user's live wsecfile row; nothing when the user has none.
std::optional<int> purgeDaysOf(Database& db, int usercd);

// Whether the database was opened read-only or lies on read-only media.
bool isReadOnly(Database& db);

// Marks deleted every translog row viewed on a day before firstKept, rows marked deleted
// already included; a row without a viewing time stays. Returns the number of rows marked.
int purgeViewedBefore(Database& db, const QDate& firstKept);
