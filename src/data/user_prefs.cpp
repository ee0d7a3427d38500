#include "data/user_prefs.h"

#include "data/database.h"

std::optional<QString> UserPrefs::UserGuid(int usercd) const {
    auto db = Database::openToRead(folder_, Database::Folder::CoreData);
    Statement s =
        db->prepare("SELECT UserGuid FROM userpref WHERE deleted = 0 AND usercd = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, usercd);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void UserPrefs::setUserGuid(int usercd, const QString& choice) {
    auto db = Database::open(folder_);
    Transaction tx(*db);
    Statement update = db->prepare(
        "UPDATE userpref SET UserGuid = ?2 WHERE recno = "
        "(SELECT recno FROM userpref WHERE deleted = 0 AND usercd = ?1 ORDER BY recno LIMIT 1)");
    update.bind(1, usercd).bind(2, choice);
    update.step();
    // A count of 0 means that the user has no live row, so one is added within the same
    // transaction.
    Statement changed = db->prepare("SELECT changes()");
    changed.step();
    if (changed.integer(0) == 0) {
        Statement insert = db->prepare("INSERT INTO userpref (usercd, UserGuid) VALUES (?1, ?2)");
        insert.bind(1, usercd).bind(2, choice);
        insert.step();
    }
    tx.commit();
}
