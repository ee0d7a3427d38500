#pragma once

#include <QString>
#include <QStringList>

class ServerConnection;
struct TableDef;

// The books on a server: one schema holding the data folder's tables, with PostgreSQL types
// that keep every value (integer cents as bigint, dates as date, logicals as boolean, recno
// an identity column, texts in the bytewise "C" collation so that key order and key searches
// are SQLite's), and a table of its own, tallivar_identity, holding the application id and
// schema version.

// Checks the schema's identity before anything is written and, for writing, adds in one
// transaction whatever it lacks (every table of an empty schema; the tables, columns and
// indexes of an earlier version) and marks it. A schema of another program or of a newer
// version is refused untouched (TallivarError 15); a schema without books opened for
// reading only is the missing data folder (1).
void prepareServerBooks(ServerConnection& server, bool forWriting, unsigned homes);

int serverSchemaVersion(ServerConnection& server);
bool serverHasTable(ServerConnection& server, const QString& table);

// The role that owns the schema, and whether the session's role is it or a member of it.
QString serverSchemaOwner(ServerConnection& server);
bool sessionOwnsSchema(ServerConnection& server);

// The statements that give the server the table, as it keeps it.
QStringList serverCreateStatements(const TableDef& table);

// What the administrator runs to let other roles read, or read and import (never delete).
QStringList serverGrantAdvice(const QString& schema);
