#include "data/predicts_queries.h"

#include "data/database.h"
#include "data/schema.h"

bool PredictsQueries::tableExists() { return db_.hasTable(QStringLiteral("predicts")); }

void PredictsQueries::createTable() {
    Transaction tx(db_);
    // The dereference relies on predicts being in the schema's list; find returns null for an
    // unknown name.
    for (const QString& sql : Schema::createStatements(*Schema::find(QStringLiteral("predicts"))))
        db_.exec(sql.toUtf8().constData());
    tx.commit();
}

std::optional<bool> PredictsQueries::usepredict(const QString& predictcd) {
    Statement s = db_.prepare(
        "SELECT usepredict FROM predicts WHERE deleted = 0 AND predictcd = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, predictcd);
    if (!s.step()) return std::nullopt;
    return s.logical(0);
}

void PredictsQueries::add(const QString& predictcd, const QString& predictde, bool usepredict) {
    Statement s = db_.prepare("INSERT INTO predicts (predictcd, predictde, usepredict) VALUES (?1, ?2, ?3)");
    s.bind(1, predictcd).bind(2, predictde).bind(3, usepredict);
    s.run();
}

bool PredictsQueries::setUsepredict(const QString& predictcd, bool usepredict) {
    Statement s = db_.prepare("UPDATE predicts SET usepredict = ?2 WHERE deleted = 0 AND predictcd = ?1");
    s.bind(1, predictcd).bind(2, usepredict);
    s.run();
    return db_.changes() > 0;
}
