#include "cli/data_command.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "core/host.h"
#include "data/books_copy.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_location.h"
#include "data/server_schema.h"
#include "data/tallivar_error.h"

namespace {

void say(std::FILE* to, const QString& text) { std::fprintf(to, "%s\n", qUtf8Printable(text)); }

// A folder as the command line gives it, relative to where bs419 runs; a server as written.
QString located(const QString& setting) {
    return ServerLocation::names(setting) ? setting : QDir(setting).absolutePath();
}

QStringList dataTables() {
    QStringList names;
    for (const TableDef* t : Schema::tablesIn(DataFolder)) names << QString::fromLatin1(t->name);
    return names;
}

std::unique_ptr<Database> openSource(const QString& from) {
    if (!ServerLocation::names(from) && !QFileInfo::exists(QDir(from).filePath(Database::FileName)))
        throw TallivarError(ErrorNumber::FileMissing,
                            QStringLiteral("There is no database in %1 (bs419 init creates one)").arg(from));
    return Database::open(from, Database::Folder::Data, Database::Mode::ReadOnly);
}

// Books are copied into a server by the role that owns them only, as they are emptied.
std::unique_ptr<Database> openDestination(const QString& to) {
    if (!ServerLocation::names(to) && !QDir().mkpath(to))
        throw TallivarError(ErrorNumber::WriteFailed,
                            QStringLiteral("Cannot create the data folder %1").arg(to));
    std::unique_ptr<Database> db = Database::open(to, Database::Folder::Data);
    if (ServerConnection* server = db->server(); server && !sessionOwnsSchema(*server))
        throw TallivarError(
            ErrorNumber::FileInUse,
            QStringLiteral("Only the role %1, which owns the books on the server, may copy books in")
                .arg(serverSchemaOwner(*server)));
    return db;
}

void report(const std::vector<TableCopied>& copied, const QString& from, const QString& to, bool json) {
    if (json) {
        QJsonArray tables;
        for (const TableCopied& t : copied)
            tables.append(QJsonObject{{"table", t.table}, {"rows", t.rows}, {"sha256", t.checksum}});
        const QJsonObject out{{"copied", true}, {"from", from}, {"to", to}, {"tables", tables}};
        say(stdout, QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
        return;
    }
    say(stdout, QStringLiteral("Copied %1 to %2; every table verified (rows, SHA-256):").arg(from, to));
    for (const TableCopied& t : copied)
        say(stdout, QStringLiteral("  %1 %2  %3").arg(t.table, -10).arg(t.rows, 8).arg(t.checksum));
}

}  // namespace

int runDataCopyCommand(const Host&, const DataCopyOptions& options) {
    const QString from = located(options.from), to = located(options.to);
    try {
        if (from == to)
            throw TallivarError(ErrorNumber::InvalidArgument,
                                QStringLiteral("--from and --to are one place"));
        std::unique_ptr<Database> source = openSource(from);
        std::unique_ptr<Database> destination = openDestination(to);
        TableHolds sourceHolds(source->folder()), destinationHolds(destination->folder());
        sourceHolds.holdAll(dataTables(), HoldMode::Shared);
        destinationHolds.holdAll(dataTables(), HoldMode::Exclusive);
        if (holdsBooks(*destination)) {
            say(stderr, QStringLiteral("bs419 data copy: %1 already holds books: nothing was copied")
                            .arg(destination->filePath()));
            return ExitCode::Refused;
        }
        report(copyBooks(*source, *destination), source->filePath(), destination->filePath(), options.json);
        return ExitCode::Done;
    } catch (const TallivarError& e) {
        say(stderr, QStringLiteral("bs419 data copy: %1").arg(e.message()));
        // Refusals the person can act on; anything else is unexpected.
        const bool refused = e.number() == ErrorNumber::FileInUse || e.number() == ErrorNumber::FileMissing ||
                             e.number() == ErrorNumber::NotATable ||
                             e.number() == ErrorNumber::InvalidArgument;
        return refused ? ExitCode::Refused : ExitCode::Unexpected;
    }
}
