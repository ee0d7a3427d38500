// sqlite_floor: the least that writing an import's rows can cost. Inserts the given numbers of
// trans, expelts and tags rows into a fresh SQLite file with the program's own tables and
// indexes, in one transaction with one prepared statement per table, and nothing else. The file
// is opened with the program's own SQLite settings (SqliteSettings).
//   sqlite_floor --trans 100000 --expelts 130000 --tags 20000 --out /tmp/floor
//   sqlite_floor ... --minimal          # narrow rows, two indexes: what SQLite costs at the least
//   sqlite_floor ... --through-staging  # the rows staged in an attached database first, then
//                                       # copied with INSERT ... SELECT (the other staging design)
// The rows are drawn from small pools of realistic values (payees, categories, dates), so the
// program holds no data of its own and the figure is SQLite's work alone. Lines beginning
// "result " are for scripts/bench.

#include <sqlite3.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench_output.h"
#include "data/schema.h"
#include "data/sqlite_settings.h"

namespace {

// Has to be called straight after the failing call, since sqlite3_errmsg describes the latest one
// on the connection. std::exit skips the destructors of local objects, so nothing is finalized or
// committed. A floor.db that was already created stays behind, and main refuses that folder on the
// next run.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    err() << "sqlite_floor: " << what << ": " << sqlite3_errmsg(db) << "\n";
    std::exit(1);
}

// For statements that return no rows of interest and run once. The SQL itself serves as the label
// in the error message.
void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql.c_str());
}

// Looks a table up by name and ends the program when the schema lacks it, so callers can use the
// reference without a test.
const TableDef& table(const char* name) {
    const TableDef* t = Schema::find(QString::fromLatin1(name));
    if (!t) {
        err() << "sqlite_floor: the schema has no table " << name << "\n";
        std::exit(1);
    }
    return *t;
}

// The insert of every field of the table, in the order of the table's definition.
std::string insertSql(const TableDef& t, const std::string& schema) {
    // Names and question marks grow in step, one mark for each field. Fields a and b of table t in
    // main give INSERT INTO main.t (a, b) VALUES (?, ?), so the parameter numbers follow the order
    // of the definition.
    std::string columns, marks;
    for (const FieldDef& f : t.fields) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += f.name;
        marks += '?';
    }
    return "INSERT INTO " + schema + "." + std::string(t.name) + " (" + columns + ") VALUES (" + marks + ")";
}

// Value pools the rows draw from; bound as static texts, so nothing is copied per row.
struct Pools {
    std::vector<std::string> dates;  // YYYY-MM-DD, one per day over twenty years
    const std::array<std::string, 8> payees{"Tesco Stores", "Shell Garage",       "Amazon Marketplace",
                                            "ACME Payroll", "City Council Tax",   "Northern Rail",
                                            "The Bakery",   "First Mortgage Corp"};
    const std::array<std::string, 8> categories{"Food:Groceries", "Auto:Fuel",     "Household",
                                                "Salary",         "Taxes:Council", "Travel:Train",
                                                "Food:Dining",    "[Mortgage]"};
    // Most rows carry no cheque number and no memo, as the generated files import.
    const std::array<std::string, 4> cheques{"", "", "", "1001"};
    const std::string business = "Business";
    const std::string credit = "C", debit = "D", cleared = "X", none;

    Pools() {
        QDate day(1999, 1, 4);
        for (int i = 0; i < 7300; ++i, day = day.addDays(1))
            dates.push_back(day.toString(Qt::ISODate).toStdString());
    }
};

// One prepared insert for one table. A row is a chain of integer() and text() calls, one for each
// field in the order of the definition, closed by insert(). Nothing checks the names or the number
// of the values, so a change to the schema's fields needs the matching change in the chains below.
class Inserter {
public:
    Inserter(sqlite3* db, const TableDef& t, const std::string& schema = "main") : db_(db) {
        const std::string sql = insertSql(t, schema);
        // The persistent flag tells SQLite that the statement will be kept and run many times, so
        // it does not take the statement's memory from the small lookaside pool.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            fail(db, sql.c_str());
    }
    // Finalizing here, at the end of each insert function, means that no statement is still open
    // when main closes the connection; sqlite3_close refuses to close one that has any.
    ~Inserter() { sqlite3_finalize(stmt_); }
    // A copy would hold the same statement and finalize it a second time.
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // The column counter goes up before the bind because SQLite numbers parameters from 1.
    Inserter& integer(sqlite3_int64 v) {
        sqlite3_bind_int64(stmt_, ++column_, v);
        return *this;
    }
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. The string must
    // therefore outlive the step that uses it: pass pool members, not temporaries.
    Inserter& text(const std::string& v) {
        sqlite3_bind_text(stmt_, ++column_, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    // The reset makes the statement ready for the next row but does not clear its bindings, so a
    // field left out of a chain would silently repeat the previous row's value. Setting the
    // counter to 0 starts the next chain at parameter 1.
    void insert() {
        if (sqlite3_step(stmt_) != SQLITE_DONE) fail(db_, "insert");
        sqlite3_reset(stmt_);
        column_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int column_ = 0;
};

void insertTrans(sqlite3* db, const Pools& p, qint64 count, const std::string& schema) {
    Inserter ins(db, table("trans"), schema);
    for (qint64 i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const std::size_t day = k / 3 % p.dates.size();
        const std::string& date = p.dates[day];
        ins.integer(i + 1)
            .integer(1)
            .integer(1 + static_cast<qint64>(day / 30))
            .text(p.cheques[k % 4])
            .text(date)
            .text(date)
            .text(p.payees[k % 8])
            .integer(1000 + static_cast<qint64>(k * 7919 % 250000))
            .text(k % 5 == 0 ? p.credit : p.debit)
            .text(p.categories[k % 8])
            .text(p.none)
            .integer(0)
            .text(k % 10 == 0 ? p.none : p.cleared)
            .integer(0)
            .integer(1 + static_cast<qint64>(day / 30 % 12));
        ins.insert();
    }
}

void insertElements(sqlite3* db, const Pools& p, qint64 count, qint64 transactions,
                    const std::string& schema) {
    Inserter ins(db, table("expelts"), schema);
    const qint64 perTransaction = transactions > 0 ? std::max<qint64>(1, count / transactions) : 1;
    for (qint64 i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        ins.integer(1 + i / perTransaction)
            .integer(1 + i % perTransaction)
            .integer(1)
            .text(p.cheques[k % 4])
            .integer(10 + static_cast<qint64>(k % 47))
            .text(p.categories[k % 8])
            .text(k % 7 == 0 ? p.business : p.none)
            .integer(k % 7 == 0 ? 1 : 0)
            .text(p.payees[k % 8])
            .text(p.categories[k % 8])
            .text(p.none)
            .integer(0)
            .integer(i == 0 ? 1 : 0)
            .integer(0)
            .integer(-static_cast<qint64>(k * 7919 % 250000))
            .integer(k % 12 == 0 ? 2 : 0)
            .text(p.none);
        ins.insert();
    }
}

void insertTags(sqlite3* db, qint64 count, const std::string& schema) {
    Inserter ins(db, table("tags"), schema);
    for (qint64 i = 0; i < count; ++i) {
        // Tags go to the first element of every seventh transaction number, 1, 8, 15 and so on, so
        // no two rows name the same element. The tag number runs from 1 to 5.
        ins.integer(1 + i * 7).integer(1).integer(1 + i % 5);
        ins.insert();
    }
}

// The order matters: main uses the value as an index into its list of result names.
enum class Design { RealSchema, Minimal, ThroughStaging };

struct Counts {
    qint64 trans = 0;
    qint64 expelts = 0;
    qint64 tags = 0;
    QString folder;
    Design design = Design::RealSchema;
};

std::optional<Counts> readOptions(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Inserts rows into a fresh SQLite file as fast as SQLite can."));
    parser.addHelpOption();
    parser.addOptions({
        {"trans", "trans rows.", "N", "0"},
        {"expelts", "expelts rows.", "N", "0"},
        {"tags", "tags rows.", "N", "0"},
        {"out", "Folder for the database (must not hold a floor.db).", "DIR"},
        {"minimal", "Narrow rows in tables with two indexes in all."},
        {"through-staging", "Stage the rows in an attached database, then copy them with INSERT ... SELECT."},
    });
    parser.process(app);
    Counts c;
    const std::pair<const char*, qint64*> counts[] = {
        {"trans", &c.trans}, {"expelts", &c.expelts}, {"tags", &c.tags}};
    for (const auto& [name, target] : counts) {
        bool ok = false;
        *target = parser.value(name).toLongLong(&ok);
        if (!ok || *target < 0) {
            err() << "sqlite_floor: --" << name << " needs a whole number of 0 or more\n";
            return std::nullopt;
        }
    }
    if (parser.isSet("minimal")) c.design = Design::Minimal;
    if (parser.isSet("through-staging")) c.design = Design::ThroughStaging;
    c.folder = parser.value("out");
    if (c.folder.isEmpty()) {
        err() << "sqlite_floor: --out needs a folder\n";
        return std::nullopt;
    }
    return c;
}

// The least SQLite can do with as many rows: a number and a short text or two a row, and two
// indexes, one on trans and one on expelts.
void createMinimalTables(sqlite3* db) {
    exec(db, "CREATE TABLE trans (recno INTEGER PRIMARY KEY, transno INTEGER, cheqdt TEXT, amount INTEGER)");
    exec(db,
         "CREATE TABLE expelts (recno INTEGER PRIMARY KEY, transno INTEGER, eltno INTEGER, catno INTEGER, "
         "xamount INTEGER)");
    exec(db, "CREATE TABLE tags (recno INTEGER PRIMARY KEY, transno INTEGER, eltno INTEGER, tagnum INTEGER)");
    exec(db, "CREATE INDEX trans_transno ON trans (transno)");
    exec(db, "CREATE INDEX expelts_transno ON expelts (transno, eltno)");
}

void insertMinimalRows(sqlite3* db, const Pools& p, const Counts& c) {
    sqlite3_stmt* s[3] = {};
    const char* sql[3] = {"INSERT INTO trans (transno, cheqdt, amount) VALUES (?, ?, ?)",
                          "INSERT INTO expelts (transno, eltno, catno, xamount) VALUES (?, ?, ?, ?)",
                          "INSERT INTO tags (transno, eltno, tagnum) VALUES (?, ?, ?)"};
    for (int i = 0; i < 3; ++i)
        if (sqlite3_prepare_v3(db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &s[i], nullptr) != SQLITE_OK)
            fail(db, sql[i]);
    const auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) fail(db, "insert");
        sqlite3_reset(st);
    };
    for (qint64 i = 0; i < c.trans; ++i) {
        const std::string& date = p.dates[static_cast<std::size_t>(i) / 3 % p.dates.size()];
        sqlite3_bind_int64(s[0], 1, i + 1);
        sqlite3_bind_text(s[0], 2, date.data(), static_cast<int>(date.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s[0], 3, 1000 + i * 7919 % 250000);
        step(s[0]);
    }
    const qint64 perTransaction = c.trans > 0 ? std::max<qint64>(1, c.expelts / c.trans) : 1;
    for (qint64 i = 0; i < c.expelts; ++i) {
        sqlite3_bind_int64(s[1], 1, 1 + i / perTransaction);
        sqlite3_bind_int64(s[1], 2, 1 + i % perTransaction);
        sqlite3_bind_int64(s[1], 3, 10 + i % 47);
        sqlite3_bind_int64(s[1], 4, -(i * 7919 % 250000));
        step(s[1]);
    }
    for (qint64 i = 0; i < c.tags; ++i) {
        sqlite3_bind_int64(s[2], 1, 1 + i * 7);
        sqlite3_bind_int64(s[2], 2, 1);
        sqlite3_bind_int64(s[2], 3, 1 + i % 5);
        step(s[2]);
    }
    for (sqlite3_stmt* st : s) sqlite3_finalize(st);
}

// The schema name decides where the rows go, main or staging. The number of transactions is passed
// on to insertElements, which spreads its rows over them.
void insertRealRows(sqlite3* db, const Pools& p, const Counts& c, const std::string& schema) {
    insertTrans(db, p, c.trans, schema);
    insertElements(db, p, c.expelts, c.trans, schema);
    insertTags(db, c.tags, schema);
}

// The staging tables as the real ones without their indexes, in a temporary database attached
// to the connection, so that the copy never leaves SQLite.
void createStagingTables(sqlite3* db) {
    exec(db, "ATTACH DATABASE '' AS staging");
    for (const char* name : {"trans", "expelts", "tags"}) {
        // The first statement creates the table; the ones after it, for the indexes, are left out.
        const QString create = Schema::createStatements(table(name)).front();
        // Replaces by length without looking at the text, so it relies on Schema beginning the
        // statement with exactly this prefix. CREATE TABLE IF NOT EXISTS trans becomes CREATE
        // TABLE staging.trans.
        exec(db, create.toStdString().replace(0, std::string("CREATE TABLE IF NOT EXISTS ").size(),
                                              "CREATE TABLE staging."));
    }
}

// One list serves both sides of the copy in main, so each value lands in the column of its own
// name.
std::string columnsOf(const TableDef& t) {
    std::string columns;
    for (const FieldDef& f : t.fields) columns += (columns.empty() ? "" : ", ") + std::string(f.name);
    return columns;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<Counts> counts = readOptions(app);
    if (!counts) return 2;
    const QString path = QDir(counts->folder).filePath(QStringLiteral("floor.db"));
    if (!QDir().mkpath(counts->folder) || QFileInfo::exists(path)) {
        err() << "sqlite_floor: " << counts->folder << " must be a folder without a floor.db\n";
        return 2;
    }

    // The program's own settings: its process configuration and open flags, the write-ahead
    // log, the default synchronous mode.
    SqliteSettings::configureProcess();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SqliteSettings::openFlags(),
                        nullptr) != SQLITE_OK)
        fail(db, "open");
    exec(db, SqliteSettings::JournalMode);
    if (counts->design == Design::Minimal) {
        createMinimalTables(db);
    } else {
        for (const char* name : {"trans", "expelts", "tags"})
            for (const QString& sql : Schema::createStatements(table(name))) exec(db, sql.toStdString());
    }
    if (counts->design == Design::ThroughStaging) createStagingTables(db);

    const Pools pools;
    QElapsedTimer timer;
    timer.start();
    double stagedMs = 0;
    exec(db, "BEGIN");
    switch (counts->design) {
        case Design::Minimal:
            insertMinimalRows(db, pools, *counts);
            break;
        case Design::RealSchema:
            insertRealRows(db, pools, *counts, "main");
            break;
        case Design::ThroughStaging:
            insertRealRows(db, pools, *counts, "staging");
            stagedMs = timer.nsecsElapsed() / 1e6;
            for (const char* name : {"trans", "expelts", "tags"}) {
                const std::string columns = columnsOf(table(name));
                exec(db, "INSERT INTO main." + std::string(name) + " (" + columns + ") SELECT " + columns +
                             " FROM staging." + name + " ORDER BY recno");
            }
            break;
    }
    exec(db, "COMMIT");
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);

    const char* names[] = {"floor", "minimal_floor", "staged_floor"};
    const char* name = names[static_cast<int>(counts->design)];
    out() << name << ": " << counts->trans << " trans, " << counts->expelts << " expelts, " << counts->tags
          << " tags in " << QString::number(ms, 'f', 1) << " ms";
    if (counts->design == Design::ThroughStaging)
        out() << " (staged in " << QString::number(stagedMs, 'f', 1) << " ms, then copied in "
              << QString::number(ms - stagedMs, 'f', 1) << " ms)";
    out() << ", peak " << QString::number(peakRssKib() / 1024.0, 'f', 1) << " MiB\n";
    out() << "result " << name << "_ms " << ms << "\nresult " << name << "_peak_kib " << peakRssKib() << "\n";
    if (counts->design == Design::ThroughStaging)
        out() << "result staged_floor_staging_ms " << stagedMs << "\n";
    return 0;
}
