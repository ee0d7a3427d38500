#include "data/nodefile_queries.h"

#include "data/database.h"
#include "data/schema.h"

// Looks in SQLite's own schema table, since preparing a query on a missing table is an error.
bool NodefileQueries::tableExists() {
    Statement s = db_.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'nodefile'");
    return s.step();
}

void NodefileQueries::createTable() {
    Transaction tx(db_);
    for (const QString& sql : Schema::createStatements(*Schema::find(QStringLiteral("nodefile"))))
        db_.exec(sql.toUtf8().constData());
    tx.commit();
}

bool NodefileQueries::neverFilled() {
    Statement s = db_.prepare("SELECT 1 FROM nodefile LIMIT 1");
    return !s.step();
}

namespace {

// Takes the step itself, so callers pass a bound statement not yet stepped that selects etext,
// then otext.
std::optional<NodePrompt> promptOf(Statement& s) {
    if (!s.step()) return std::nullopt;
    return NodePrompt{s.text(0), s.text(1)};
}

}  // namespace

std::optional<NodePrompt> NodefileQueries::heading(const QString& padname) {
    Statement s = db_.prepare(
        "SELECT etext, otext FROM nodefile WHERE deleted = 0 AND padname = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, padname);
    return promptOf(s);
}

std::optional<NodePrompt> NodefileQueries::program(const QString& progname) {
    Statement s = db_.prepare(
        "SELECT etext, otext FROM nodefile WHERE deleted = 0 AND progname = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, progname);
    return promptOf(s);
}

std::vector<ProgramNode> NodefileQueries::tree() {
    Statement s = db_.prepare(
        "SELECT key, parent, text, progname FROM nodefile WHERE deleted = 0 AND key <> '' ORDER BY recno");
    std::vector<ProgramNode> nodes;
    while (s.step()) nodes.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    return nodes;
}

void NodefileQueries::addHeading(const QString& padname, const QString& etext) {
    Statement s = db_.prepare("INSERT INTO nodefile (padname, etext) VALUES (?1, ?2)");
    s.bind(1, padname).bind(2, etext);
    s.run();
}

void NodefileQueries::addNode(const ProgramNode& node) {
    Statement s = db_.prepare(
        "INSERT INTO nodefile (key, parent, text, progname, etext) VALUES (?1, ?2, ?3, ?4, CASE WHEN ?4 = '' "
        "THEN '' ELSE ?3 END)");
    s.bind(1, node.key).bind(2, node.parent).bind(3, node.text).bind(4, node.progname);
    s.run();
}

// Afterwards program no longer finds the prompts of these nodes either.
void NodefileQueries::deleteTree() { db_.exec("UPDATE nodefile SET deleted = 1 WHERE key <> ''"); }
