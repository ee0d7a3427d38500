#pragma once

#include <QByteArray>

// The statements of the data layer are written for SQLite; this turns one into what
// PostgreSQL runs with the same result on the books' schema:
// - parameters ?N (and ?) become $N;
// - `X COLLATE NOCASE` compares and orders by the ASCII-lower-cased bytes, as SQLite's NOCASE
//   does (lower() under the "C" collation folds ASCII letters only);
// - LIKE becomes ILIKE, which on the "C" collation also folds ASCII only, as SQLite's LIKE;
// - a logical field compared with, or set to, 0 or 1 compares with false or true.
// Text inside quotes is left as written.
QByteArray serverDialect(const QByteArray& sqliteSql);
