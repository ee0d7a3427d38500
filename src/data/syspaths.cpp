#include "data/syspaths.h"

#include "data/database.h"

QString Syspaths::field(const char* select) const {
    auto db = Database::open(folder_, Database::Folder::Program);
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
    auto db = Database::open(folder_, Database::Folder::Program);
    Transaction tx(*db);
    Statement update = db->prepare(
        "UPDATE syspaths SET userpath1 = ?1 WHERE recno = (SELECT min(recno) FROM syspaths WHERE deleted = 0)");
    update.bind(1, folder);
    update.step();
    Statement count = db->prepare("SELECT changes()");
    count.step();
    if (count.integer(0) == 0) {
        Statement insert = db->prepare("INSERT INTO syspaths (userpath1) VALUES (?1)");
        insert.bind(1, folder);
        insert.step();
    }
    tx.commit();
}
