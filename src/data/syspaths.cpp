#include "data/syspaths.h"

#include "data/database.h"

QString Syspaths::field(const char* select) const {
    auto db = Database::openToRead(folder_, Database::Folder::Program);
    Statement s = db->prepare(select);
    return s.step() ? s.text(0) : QString();
}

QString Syspaths::userpath1() const {
    return field("SELECT userpath1 FROM syspaths WHERE deleted = 0 ORDER BY recno LIMIT 1");
}

QString Syspaths::UGlocpath() const {
    return field("SELECT UGlocpath FROM syspaths WHERE deleted = 0 ORDER BY recno LIMIT 1");
}

void Syspaths::setUserpath1(const QString& folder) {
    setField(
        "UPDATE syspaths SET userpath1 = ?1 WHERE recno = (SELECT min(recno) FROM syspaths WHERE deleted = "
        "0)",
        "INSERT INTO syspaths (userpath1) VALUES (?1)", folder);
}

void Syspaths::setUGlocpath(const QString& folder) {
    setField(
        "UPDATE syspaths SET UGlocpath = ?1 WHERE recno = (SELECT min(recno) FROM syspaths WHERE deleted = "
        "0)",
        "INSERT INTO syspaths (UGlocpath) VALUES (?1)", folder);
}

// The first row holds the paths; a table without one gains it.
void Syspaths::setField(const char* update, const char* insert, const QString& value) {
    auto db = Database::open(folder_, Database::Folder::Program);
    Transaction tx(*db);
    Statement changing = db->prepare(update);
    changing.bind(1, value);
    changing.step();
    // changes() counts the rows of this connection's latest write, so it is asked before any
    // other. With no live row min(recno) is NULL, which equals no recno: the count is 0 and the
    // insert follows.
    Statement count = db->prepare("SELECT changes()");
    count.step();
    if (count.integer(0) == 0) {
        Statement adding = db->prepare(insert);
        adding.bind(1, value);
        adding.step();
    }
    tx.commit();
}
