#pragma once

#include <QString>
#include <optional>

// A data folder setting that names a PostgreSQL server rather than a folder: a connection URI
// (postgresql://… or postgres://…) or a service of the user's pg_service.conf (service=NAME).
// The books live in one schema of that database, `tallivar` unless the setting adds
// `schema=NAME` (a URI query parameter, or a word of the service form).
struct ServerLocation {
    QString conninfo;  // what libpq is given: the setting without the schema choice
    QString schema;    // the schema holding the books

    static constexpr const char* DefaultSchema = "tallivar";

    // True when the setting names a server, however well formed it is.
    static bool names(const QString& setting);
    // The parsed setting; throws TallivarError when it carries a password (which belongs in
    // ~/.pgpass or the service file) or a schema name that is not a plain identifier.
    static ServerLocation parse(const QString& setting);
};
