#pragma once

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <string>
#include <vector>

// Reading and changing database files behind the program's back, with SQLite's own C API.

// Runs SQL on a file through a connection of its own; the error text, empty when all went well.
inline std::string rawExec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return error;
}

// The first value the query gives, as text.
inline std::string rawValue(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) value = text;
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return value;
}

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a database file holds as committed, read through a connection of its own: its marks,
// then every row of every table (table by table, in record order), one line each.
inline std::vector<std::string> dumpOf(const QString& path) {
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {"cannot open " + path.toStdString()};
    }
    auto query = [&](const std::string& sql, auto&& eachRow) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            lines.push_back("cannot run " + sql + ": " + sqlite3_errmsg(db));
            return;
        }
        while (sqlite3_step(s) == SQLITE_ROW) eachRow(s);
        sqlite3_finalize(s);
    };
    auto rowText = [](sqlite3_stmt* s) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            row += (text ? text : "<null>") + std::string("|");
        }
        return row;
    };
    query("SELECT * FROM pragma_application_id, pragma_user_version",
          [&](sqlite3_stmt* s) { lines.push_back(rowText(s)); });
    std::vector<std::string> tables;
    query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* s) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    for (const std::string& table : tables) {
        lines.push_back("table " + table);
        query("SELECT * FROM \"" + table + "\" ORDER BY rowid",
              [&](sqlite3_stmt* s) { lines.push_back(rowText(s)); });
    }
    sqlite3_close_v2(db);
    return lines;
}
