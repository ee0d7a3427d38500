#include "import/maintenance/zap.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <optional>

#include "core/host.h"
#include "data/checked_copy.h"
#include "data/database.h"
#include "data/holds.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/server_schema.h"
#include "data/table_emptying.h"
#include "data/tallivar_error.h"
#include "import/import_run.h"

namespace {

const QString NothingDeleted = QStringLiteral("\n\nNothing has been deleted");
const QString IncompleteSuffix = QStringLiteral(".incomplete");

// The exclusive holds a ZAP needs on top of the run's own holds.
class ZapHolds {
public:
    explicit ZapHolds(TableHolds& holds) : holds_(holds) {
        for (const QString& t : Schema::zapOpenOrder())
            if (const std::optional<HoldMode> mode = holds_.mode(t)) former_.insert(t, *mode);
    }

    // Holds every table exclusively in the order they are opened; the first table another
    // holder keeps, with the holds as they were before, when that cannot be done.
    std::optional<QString> holdEveryTable() {
        for (const QString& t : Schema::zapOpenOrder()) {
            try {
                holds_.hold(t, HoldMode::Exclusive);
            } catch (const TallivarError& e) {
                if (e.number() != ErrorNumber::FileInUse) throw;
                restore();
                return t;
            }
        }
        return std::nullopt;
    }

    // The run's tables back in the modes they had, the others released.
    void restore() {
        settle([this](const QString& t) { return former_.value(t); });
    }
    // After a ZAP the run's tables are held shared.
    void holdRunTablesShared() {
        settle([](const QString&) { return HoldMode::Shared; });
    }

private:
    template <class ModeOf>
    void settle(ModeOf modeOf) {
        for (const QString& t : Schema::zapOpenOrder()) {
            if (former_.contains(t))
                holds_.hold(t, modeOf(t));
            else
                holds_.release(t);
        }
    }

    TableHolds& holds_;
    QHash<QString, HoldMode> former_;
};

ZapResult refused(const QString& why) {
    ZapResult r;
    r.refusal = QStringLiteral("ZAP cannot go ahead: ") + why + NothingDeleted;
    return r;
}

// The table's holder, or the record of it that another holder has locked, and who that is.
QString heldText(const QString& table, const std::optional<LockFiles::Conflict>& conflict) {
    return conflict ? conflict->describe() : LockFiles::Conflict{table, {}, {}}.describe();
}

// What a ZAP killed while it wrote its safety copy left behind: never a copy, so it goes. No
// other ZAP of the folder is running, as this one holds every table.
void removeIncompleteCopies(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("tallivar-before-zap-*") + IncompleteSuffix + '*'},
                       QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

std::vector<ExpectedRows> rowsOfTablesToEmpty(Database& db) {
    std::vector<ExpectedRows> rows;
    for (const QString& table : Schema::zapEmptyOrder()) rows.push_back({table, db.rawCount(table)});
    return rows;
}

// Holds taken: the check of the file, the safety copy, then the emptying in one transaction.
// Books on a server have no folder: their safety copy, a SQLite file, goes to the program folder.
ZapResult copyThenEmpty(Database& db, const QString& copyFolder, const ZapHooks& hooks) {
    // A damaged file is refused before anything is written, the copy included: a copy of it
    // would be no safety copy, and each try would leave another.
    db.checkBeforeFirstWrite();
    removeIncompleteCopies(copyFolder);
    const QDateTime now = hooks.now ? hooks.now() : QDateTime::currentDateTime();
    const QString copy = QDir(copyFolder).filePath(safetyCopyName(now));
    try {
        writeCheckedCopy(db, copy, copy + IncompleteSuffix, rowsOfTablesToEmpty(db));
    } catch (const TallivarError& e) {
        return refused(QStringLiteral("the safety copy of the database could not be written\n\n") +
                       e.message());
    }
    ZapResult result;
    result.safetyCopy = copy;
    Transaction tx(db);
    for (const QString& table : Schema::zapEmptyOrder()) {
        const qint64 rows = db.rawCount(table);
        emptyTable(db, table);
        result.emptied.push_back({table, rows});
        if (hooks.afterEachTable) hooks.afterEachTable(static_cast<int>(result.emptied.size()));
    }
    tx.commit();
    result.zapped = true;
    return result;
}

}  // namespace

QString safetyCopyName(const QDateTime& at) {
    return QStringLiteral("tallivar-before-zap-%1.db").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The server enforces who may empty the books: only the role owning their schema, whatever
// rights code the person claims.
std::optional<QString> notTheOwner(Database& db) {
    ServerConnection* server = db.server();
    if (!server || sessionOwnsSchema(*server)) return std::nullopt;
    return QStringLiteral("only the role %1, which owns the books on the server, may clear all data")
        .arg(serverSchemaOwner(*server));
}

ZapResult zapDatabase(ImportRun& s, const ZapHooks& hooks) {
    if (const std::optional<QString> why = notTheOwner(s.database())) return refused(*why);
    ZapHolds holds(s.holds());
    if (const std::optional<QString> held = holds.holdEveryTable())
        return refused(heldText(*held, s.holds().conflictOn(*held, HoldMode::Exclusive)));
    ZapResult result;
    try {
        Database& db = s.database();
        result = copyThenEmpty(db, db.isServer() ? s.host().programFolder : db.folder(), hooks);
    } catch (...) {
        holds.restore();
        throw;
    }
    if (result.zapped)
        holds.holdRunTablesShared();
    else
        holds.restore();
    return result;
}
