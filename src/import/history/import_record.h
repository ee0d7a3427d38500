#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "data/import_history_queries.h"
#include "data/money.h"

class Database;

// The file a run imports, as it was read.
struct ChosenFile {
    QString path{};
    qint64 size = 0;
    QString sha256{};  // lower-case hex of the file's bytes
    QString source{};  // "Quicken" or "MS Money"
};

// What shaped a posting, for its history row.
struct PostingFacts {
    int bankno = 0;
    QString bank_desc{};
    bool appending = false;
    int statopt = 0;
    int firststat = 0;
    Money openingbal{};
    Money plusopbal{};
    int transactions = 0;
    int usercd = 0;
};

// The record one run keeps of what it writes to the books, from the choice of its file to its
// posting: the highest record number of each bookkeeping table when the file was chosen (every
// row above it is the run's), and each existing row as it was before the run first changed
// it. Nothing reaches the database until the posting writes the history row, inside the
// posting's own transaction; a run that never posts leaves no history.
class ImportRecord {
public:
    // The bookkeeping tables whose rows a run writes.
    static const QStringList& bookTables();

    // A new file was chosen: the run starts here.
    void begin(Database& db, const ChosenFile& file);
    void clear() { *this = ImportRecord(); }
    bool active() const { return active_; }
    const ChosenFile& file() const { return file_; }

    // Keeps the account's banks row and its statements as they are, unless the run has kept
    // them already: the posting and UnReconcile ALL change them. Called at the start of each
    // try of a posting, inside its transaction: what an earlier try kept is kept afresh.
    void keepAccount(Database& db, int bankno);
    // Keeps the statement numbers of the account's transactions, which UnReconcile ALL moves.
    void keepTransactionStatements(Database& db, int bankno);
    void noteUnreconciled() { unreconciled_ = true; }

    // Writes the history row and its importrows inside the caller's transaction. Returns the
    // import number. The record itself is left as it was, so that a posting rolled back and
    // tried again (on a server) records the same run.
    int write(Database& db, const PostingFacts& facts);
    // The posting that wrote the history row has committed: the run goes on as if its file had
    // just been chosen.
    void posted();

    // The imports still posted whose file had the same bytes, found when the file was chosen.
    const std::vector<ImportEntry>& previousImports() const { return previous_; }
    void setPreviousImports(std::vector<ImportEntry> p) { previous_ = std::move(p); }

private:
    void keep(Database& db, const QString& table, const QString& keyColumn, qint64 key,
              const QStringList& columns);
    void startFromHere(Database& db);

    // Where the run goes on from once the posting has committed.
    struct Restart {
        std::map<QString, qint64> highest;
        qint64 changesBefore = 0;
    };

    bool active_ = false;
    ChosenFile file_{};
    std::map<QString, qint64> highest_{};  // by table, when the run started
    qint64 changesBefore_ = 0;             // the highest importchanges recno then
    struct Kept {
        QJsonObject image;
        bool inTransaction = false;  // kept inside the posting's transaction
    };
    std::map<std::pair<QString, qint64>, Kept> before_{};
    bool unreconciled_ = false;
    std::vector<ImportEntry> previous_{};
    std::optional<Restart> next_{};
};
