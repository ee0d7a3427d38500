#include "import/history/import_record.h"

#include <QDateTime>

#include "core/version.h"
#include "data/database.h"
#include "data/import_change_triggers.h"

const QStringList& ImportRecord::bookTables() { return ImportChangeTriggers::tables(); }

void ImportRecord::begin(Database& db, const ChosenFile& file) {
    clear();
    active_ = true;
    file_ = file;
    startFromHere(db);
}

void ImportRecord::startFromHere(Database& db) {
    for (const QString& table : bookTables()) highest_[table] = BookRows::highestRecno(db, table);
    changesBefore_ = BookRows::highestRecno(db, QStringLiteral("importchanges"));
    before_.clear();
    unreconciled_ = false;
}

void ImportRecord::posted() {
    if (!next_) return;
    highest_ = std::move(next_->highest);
    changesBefore_ = next_->changesBefore;
    next_.reset();
    before_.clear();
    unreconciled_ = false;
}

void ImportRecord::keep(Database& db, const QString& table, const QString& keyColumn, qint64 key,
                        const QStringList& columns) {
    if (!active_) return;
    const bool inTransaction = db.transactionDepth() > 0;
    for (auto& [recno, image] : BookRows::images(db, table, keyColumn, key, columns, highest_[table]))
        // The first image is the one before the run.
        before_.try_emplace({table, recno}, Kept{std::move(image), inTransaction});
}

void ImportRecord::keepAccount(Database& db, int bankno) {
    // Kept in a transaction that never posted (rolled back, on a server tried again): the rows
    // are as they were then no longer, so they are kept afresh.
    if (db.transactionDepth() > 0)
        std::erase_if(before_, [](const auto& kept) { return kept.second.inTransaction; });
    keep(db, QStringLiteral("banks"), QStringLiteral("bankno"), bankno,
         BookRows::columns(QStringLiteral("banks")));
    keep(db, QStringLiteral("bankstat"), QStringLiteral("bankno"), bankno,
         BookRows::columns(QStringLiteral("bankstat")));
}

void ImportRecord::keepTransactionStatements(Database& db, int bankno) {
    keep(db, QStringLiteral("trans"), QStringLiteral("bankno"), bankno, {QStringLiteral("statno")});
}

int ImportRecord::write(Database& db, const PostingFacts& facts) {
    ImportHistoryQueries history(db);
    // Before where the change log stands is read: no change made before can get a later number.
    history.holdChangeLog();
    ImportEntry e;
    e.importno = history.nextImportno();
    Restart next{highest_, 0};
    struct Range {
        QString table;
        qint64 from, to;
    };
    std::vector<Range> created;
    std::vector<ImportRows> rows;
    for (const QString& table : bookTables()) {
        const qint64 from = highest_[table] + 1;
        const qint64 to = BookRows::highestRecno(db, table);
        if (to < from) continue;
        next.highest[table] = to;
        created.push_back({table, from, to});
        if (table == QLatin1String("trans")) {
            const QStringList transno{QStringLiteral("transno")};
            e.firsttrans = BookRows::image(db, table, from, transno).value(transno[0]).toInt();
            e.lasttrans = BookRows::image(db, table, to, transno).value(transno[0]).toInt();
        } else if (table == QLatin1String("bankstat")) {
            for (const auto& [recno, image] : BookRows::images(db, table, QStringLiteral("bankno"),
                                                               facts.bankno, {QStringLiteral("statno")}, to))
                if (recno >= from) ++e.nstats;
        }
    }
    for (const auto& [key, kept] : before_) {
        const auto& [table, recno] = key;
        const QJsonObject& before = kept.image;
        if (BookRows::image(db, table, recno, before.keys()) == before) continue;
        rows.push_back({table, ImportRows::Kind::Changed, recno, recno, before});
    }
    e.importdt = QDateTime::currentDateTime();
    e.usercd = facts.usercd;
    e.version = QString::number(ProgramVersion);
    e.filename = file_.path;
    e.filesize = file_.size;
    e.sha256 = file_.sha256;
    e.source = file_.source;
    e.bankno = facts.bankno;
    e.bank_desc = facts.bank_desc;
    e.appending = facts.appending;
    e.statopt = facts.statopt;
    e.firststat = facts.firststat;
    e.openingbal = facts.openingbal;
    e.plusopbal = facts.plusopbal;
    e.unreconc = unreconciled_;
    e.ntrans = facts.transactions;
    e.chgstart = changesBefore_;
    e.chgposted = BookRows::highestRecno(db, QStringLiteral("importchanges"));
    history.add(e);
    for (const Range& r : created)
        history.addRows(e.importno, {r.table, ImportRows::Kind::Created, r.from, r.to, {}});
    for (const ImportRows& r : rows) history.addRows(e.importno, r);
    next.changesBefore = e.chgposted;
    next_ = std::move(next);
    return e.importno;
}
