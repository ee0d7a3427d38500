#include "data/flag_store.h"

#include "data/database.h"

Database& FlagStore::database(std::unique_ptr<Database>& opened) const {
    if (db_) return *db_;
    opened = Database::open(folder_, Database::Folder::Program);
    return *opened;
}

std::optional<QByteArray> FlagStore::picture(int flagno) const {
    std::unique_ptr<Database> opened;
    Database* const db = &database(opened);
    Statement s =
        db->prepare("SELECT flagstrpic FROM flags WHERE deleted = 0 AND flagno = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, flagno);
    if (!s.step()) return std::nullopt;
    return s.bytes(0);
}

bool FlagStore::isEmpty() const {
    std::unique_ptr<Database> opened;
    Database* const db = &database(opened);
    Statement s = db->prepare("SELECT 1 FROM flags WHERE deleted = 0 LIMIT 1");
    return !s.step();
}

void FlagStore::add(int flagno, const QByteArray& picture) const {
    std::unique_ptr<Database> opened;
    Database* const db = &database(opened);
    Transaction tx(*db);
    Statement s = db->prepare("INSERT INTO flags (flagno, flagstrpic) VALUES (?1, ?2)");
    s.bind(1, flagno).bindBytes(2, picture);
    s.run();
    tx.commit();
}
