#include "data/server_schema.h"

#include <QSet>

#include "data/import_change_triggers.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_dialect.h"
#include "data/tallivar_error.h"

namespace {

constexpr const char* IdentityTable = "tallivar_identity";
// The advisory lock that orders two clients marking the same schema at once.
constexpr const char* MarkingLock = "SELECT pg_advisory_xact_lock(1413565526, 0)";

QByteArray quoted(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return ('\'' + s + '\'').toUtf8();
}

QString columnDefinition(const FieldDef& f) {
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
            return QStringLiteral("%1 text COLLATE \"C\" NOT NULL DEFAULT ''").arg(f.name);
        case FieldKind::Number:
        case FieldKind::Money:
            return QStringLiteral("%1 bigint NOT NULL DEFAULT 0").arg(f.name);
        case FieldKind::Logical:
            return QStringLiteral("%1 boolean NOT NULL DEFAULT false").arg(f.name);
        case FieldKind::Date:
            return QStringLiteral("%1 date").arg(f.name);
        case FieldKind::DateTime:
            return QStringLiteral("%1 text COLLATE \"C\"").arg(f.name);
        case FieldKind::Picture:
            return QStringLiteral("%1 bytea NOT NULL DEFAULT ''::bytea").arg(f.name);
    }
    return {};
}

QString createIndex(const TableDef& table, const IndexDef& index) {
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), Schema::indexName(table, index),
             QLatin1String(table.name), QString::fromUtf8(serverDialect(index.columns)));
}

// The tables a posting fills hold half their pages free: taking an import back marks its rows
// deleted, and an update that finds room on its row's page changes no index (a HOT update), so
// marking a million rows costs a quarter as much. Their pages take twice the disk.
constexpr int PostedTablesFillfactor = 50;

int fillfactorOf(const TableDef& table) {
    for (const char* posted : {"trans", "expelts", "tags"})
        if (qstrcmp(table.name, posted) == 0) return PostedTablesFillfactor;
    return 100;
}

enum class Identity { Empty, Current, Older, Newer, Foreign };

QSet<QString> tablesOfSchema(ServerConnection& server) {
    // pg_tables lists every table, also those this role may not read.
    const QByteArray sql = "SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = " +
                           quoted(server.location().schema);
    const QStringList names = server.value(sql).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QSet<QString>(names.begin(), names.end());
}

Identity identify(ServerConnection& server) {
    const QSet<QString> tables = tablesOfSchema(server);
    if (!tables.contains(QLatin1String(IdentityTable)))
        return tables.isEmpty() ? Identity::Empty : Identity::Foreign;
    const QString id = server.value(QByteArray("SELECT application_id FROM ") + IdentityTable);
    if (id.toLongLong() != Schema::ApplicationId) return Identity::Foreign;
    const int version = serverSchemaVersion(server);
    if (version > Schema::Version) return Identity::Newer;
    return version == Schema::Version ? Identity::Current : Identity::Older;
}

// Whether the books have the triggers that keep importchanges: books marked before the server
// kept an import history have the tables but not the triggers.
bool changeLogInPlace(ServerConnection& server) {
    const QByteArray sql =
        "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON "
        "n.oid = c.relnamespace JOIN pg_proc p ON p.oid = t.tgfoid WHERE n.nspname = " +
        quoted(server.location().schema) +
        " AND p.proname = " + quoted(ImportChangeTriggers::serverFunctionName());
    return server.value(sql).toInt() == ImportChangeTriggers::serverTriggerCount();
}

[[noreturn]] void refuse(ServerConnection& server, int number, const QString& why) {
    throw TallivarError(number, why, QStringLiteral("open %1").arg(server.displayName()));
}

void markBooks(ServerConnection& server, unsigned homes) {
    server.exec("BEGIN");
    try {
        server.exec(MarkingLock);
        const Identity again = identify(server);  // another client may have marked it meanwhile
        if (again == Identity::Foreign || again == Identity::Newer)
            refuse(server, ErrorNumber::NotATable,
                   QStringLiteral("%1 is not a Tallivar database of this version").arg(server.displayName()));
        if (again != Identity::Current || !changeLogInPlace(server)) {
            // Only the owner may add tables and triggers: any other role would fail half-way.
            if (again != Identity::Empty && !sessionOwnsSchema(server))
                refuse(server, ErrorNumber::NotATable,
                       QStringLiteral("%1 was written by an earlier version of the program: the role %2, "
                                      "which owns the books, must open them once to bring them up to date")
                           .arg(server.displayName(), serverSchemaOwner(server)));
            server.exec("CREATE SCHEMA IF NOT EXISTS " + server.location().schema.toUtf8());
            for (const TableDef* t : Schema::tablesIn(homes))
                for (const QString& sql : serverCreateStatements(*t)) server.exec(sql.toUtf8());
            // Last: the tables they watch and write exist by then.
            for (const QString& sql : ImportChangeTriggers::serverCreateStatements(server.location().schema))
                server.exec(sql.toUtf8());
            server.exec(QByteArray("CREATE TABLE IF NOT EXISTS ") + IdentityTable +
                        " (application_id bigint NOT NULL, version integer NOT NULL)");
            server.exec(QByteArray("DELETE FROM ") + IdentityTable);
            server.exec(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)")
                            .arg(QLatin1String(IdentityTable))
                            .arg(Schema::ApplicationId)
                            .arg(Schema::Version)
                            .toUtf8());
        }
        server.exec("COMMIT");
    } catch (...) {
        server.tryExec("ROLLBACK");
        throw;
    }
}

}  // namespace

QStringList serverCreateStatements(const TableDef& table) {
    QStringList columns{QStringLiteral("recno bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"),
                        QStringLiteral("deleted boolean NOT NULL DEFAULT false")};
    for (const FieldDef& f : table.fields) columns << columnDefinition(f);
    QStringList out{QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table.name, columns.join(", "))};
    // A table of an earlier version takes it for the pages it writes from now on.
    if (const int fillfactor = fillfactorOf(table); fillfactor != 100)
        out << QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(table.name).arg(fillfactor);
    // A table of an earlier version gains the columns it lacks.
    for (const FieldDef& f : table.fields)
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2")
                   .arg(table.name, columnDefinition(f));
    for (const IndexDef& ix : table.indexes) out << createIndex(table, ix);
    return out;
}

void prepareServerBooks(ServerConnection& server, bool forWriting, unsigned homes) {
    switch (identify(server)) {
        case Identity::Current:
            if (!forWriting || changeLogInPlace(server)) return;
            break;
        case Identity::Foreign:
            refuse(server, ErrorNumber::NotATable,
                   QStringLiteral("%1 is not a Tallivar database").arg(server.displayName()));
        case Identity::Newer:
            refuse(server, ErrorNumber::NotATable,
                   QStringLiteral(
                       "%1 was written by a newer version of the program (schema %2; this one knows %3)")
                       .arg(server.displayName())
                       .arg(serverSchemaVersion(server))
                       .arg(Schema::Version));
        case Identity::Empty:
            if (!forWriting)
                refuse(server, ErrorNumber::FileMissing,
                       QStringLiteral("%1 holds no Tallivar tables yet").arg(server.displayName()));
            break;
        case Identity::Older:
            if (!forWriting) return;  // read as it is, as a file of an older version is
            break;
    }
    markBooks(server, homes);
}

int serverSchemaVersion(ServerConnection& server) {
    if (!tablesOfSchema(server).contains(QLatin1String(IdentityTable))) return 0;
    return server.value(QByteArray("SELECT version FROM ") + IdentityTable).toInt();
}

bool serverHasTable(ServerConnection& server, const QString& table) {
    return tablesOfSchema(server).contains(table.toLower());
}

QString serverSchemaOwner(ServerConnection& server) {
    return server.value("SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = " +
                        quoted(server.location().schema));
}

bool sessionOwnsSchema(ServerConnection& server) {
    return server.value(
               "SELECT pg_has_role(current_user, nspowner, 'USAGE') FROM pg_namespace "
               "WHERE nspname = " +
               quoted(server.location().schema)) == QLatin1String("t");
}

QStringList serverGrantAdvice(const QString& schema) {
    return {
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO reader_role, importer_role;").arg(schema),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO reader_role;").arg(schema),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA %1 TO importer_role;")
            .arg(schema),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO importer_role;").arg(schema),
    };
}
