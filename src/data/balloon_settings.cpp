#include "data/balloon_settings.h"

#include "data/database.h"

std::optional<bool> BalloonSettings::showthem(const QString& formname) const {
    const auto db = Database::open(folder_, Database::Folder::Program);
    Statement s = db->prepare(
        "SELECT showthem FROM balloons WHERE deleted = 0 AND formname = ?1 ORDER BY recno LIMIT 1");
    s.bind(1, formname);
    if (!s.step()) return std::nullopt;
    return s.logical(0);
}

void BalloonSettings::add(const QString& formname, bool showthem) const {
    const auto db = Database::open(folder_, Database::Folder::Program);
    Statement s = db->prepare("INSERT INTO balloons (formname, showthem) VALUES (?1, ?2)");
    s.bind(1, formname).bind(2, showthem);
    s.run();
}
