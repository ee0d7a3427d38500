#include "data/message_store.h"

#include "data/database.h"

MessageStore::MessageStore(const QString& programFolder)
    : own_(Database::open(programFolder, Database::Folder::Program)), db_(own_.get()) {}

MessageStore::MessageStore(const QString& programFolder, Reading)
    : own_(Database::openToRead(programFolder, Database::Folder::Program)), db_(own_.get()) {}

MessageStore::MessageStore(Database& db) : db_(&db) {}

MessageStore::~MessageStore() = default;

bool MessageStore::isEmpty() {
    Statement s = db_->prepare("SELECT 1 FROM messages WHERE deleted = 0 LIMIT 1");
    return !s.step();
}

std::optional<int> MessageStore::firstAltlangno() {
    Statement s =
        db_->prepare("SELECT altlangno FROM messages WHERE deleted = 0 ORDER BY callcode, recno LIMIT 1");
    if (!s.step()) return std::nullopt;
    return static_cast<int>(s.integer(0));
}

std::optional<QString> MessageStore::pendingmsg(int altlangno) {
    Statement s = db_->prepare(
        "SELECT pendingmsg FROM language WHERE deleted = 0 AND altlangno = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, altlangno);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

std::optional<StoredMessage> MessageStore::find(const QString& callcode) {
    Statement s = db_->prepare(
        "SELECT callcode, altlangno, mesage, omesage, descript FROM messages WHERE deleted = 0 AND callcode "
        "= ?1 "
        "ORDER BY recno LIMIT 1");
    s.bind(1, callcode.trimmed());
    if (!s.step()) return std::nullopt;
    return StoredMessage{s.text(0), static_cast<int>(s.integer(1)), s.text(2), s.text(3), s.text(4)};
}

bool MessageStore::hasLanguages() {
    Statement s = db_->prepare("SELECT 1 FROM language WHERE deleted = 0 LIMIT 1");
    return s.step();
}

void MessageStore::addLanguage(int altlangno, const QString& pendingmsg) {
    Transaction tx(*db_);
    Statement s = db_->prepare("INSERT INTO language (altlangno, pendingmsg) VALUES (?1, ?2)");
    s.bind(1, altlangno).bind(2, pendingmsg);
    s.run();
    tx.commit();
}

// Does not look for a row that already has the code; with two of them, find returns the one with
// the lower recno.
void MessageStore::add(const QString& callcode, int altlangno) {
    Statement s = db_->prepare("INSERT INTO messages (callcode, altlangno) VALUES (?1, ?2)");
    s.bind(1, callcode.trimmed()).bind(2, altlangno);
    s.step();
}

void MessageStore::add(const StoredMessage& m) {
    Statement s = db_->prepare(
        "INSERT INTO messages (callcode, altlangno, mesage, omesage, descript) VALUES (?1, ?2, ?3, ?4, ?5)");
    s.bind(1, m.callcode.trimmed())
        .bind(2, m.altlangno)
        .bind(3, m.mesage)
        .bind(4, m.omesage)
        .bind(5, m.descript);
    s.step();
}

bool MessageStore::storeTexts(const QString& callcode, const QString& mesage, const QString& omesage) {
    Statement s = db_->prepare(
        "UPDATE messages SET mesage = ?2, omesage = ?3 WHERE recno = "
        "(SELECT recno FROM messages WHERE deleted = 0 AND callcode = ?1 ORDER BY recno LIMIT 1)");
    s.bind(1, callcode.trimmed()).bind(2, mesage).bind(3, omesage);
    s.step();
    return db_->changes() > 0;
}
