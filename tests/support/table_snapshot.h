/*
 * Turns each listed table into text rows keyed by table name, so a test can compare contents with
 * ==.
 */
#pragma once

#include <sqlite3.h>

#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "data/database.h"

// Every row of the tables, deleted ones included, exactly as stored: two snapshots are equal
// when nothing in those tables changed.
using TableSnapshot = std::map<std::string, std::vector<std::string>>;

inline TableSnapshot tableSnapshot(Database& db, const QStringList& tables) {
    TableSnapshot out;
    for (const QString& table : tables) {
        // Rows compare by position, so the order must be fixed; a table without recno fails to
        // prepare.
        const QByteArray sql = QStringLiteral("SELECT * FROM %1 ORDER BY recno").arg(table).toUtf8();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            out[table.toStdString()] = {"<no such table>"};
            continue;
        }
        // Creates the entry even without rows, so an empty table differs from one that failed to
        // prepare.
        auto& rows = out[table.toStdString()];
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // SQL NULL comes back as a null pointer: values 7 and NULL give "7|<null>|".
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row += (text ? text : "<null>") + std::string("|");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
    }
    return out;
}
