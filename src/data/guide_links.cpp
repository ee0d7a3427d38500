#include "data/guide_links.h"

#include "data/database.h"

namespace {

// Counts on the SELECT listing recno, callcode, descript, UGremURL and UGlocURL in this order.
GuideLink linkAt(const Statement& s) { return {s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4)}; }

}  // namespace

// own_ is declared before db_, so the connection is already open when db_ takes its pointer.
GuideLinks::GuideLinks(const QString& programFolder) : own_(Database::open(programFolder)), db_(own_.get()) {}

GuideLinks::GuideLinks(const QString& programFolder, Reading)
    : own_(Database::openToRead(programFolder, Database::Folder::CoreData)), db_(own_.get()) {}

GuideLinks::GuideLinks(Database& db) : db_(&db) {}

// Defined here because the header only declares Database, and unique_ptr needs the whole type to
// delete it.
GuideLinks::~GuideLinks() = default;

const std::vector<QString>& GuideLinks::fieldNames() {
    static const std::vector<QString> names = {"callcode", "descript", "UGremURL", "UGlocURL"};
    return names;
}

bool GuideLinks::isEmpty() {
    Statement s = db_->prepare("SELECT 1 FROM uglinks WHERE deleted = 0 LIMIT 1");
    return !s.step();
}

std::optional<GuideLink> GuideLinks::find(const QString& callcode) {
    Statement s = db_->prepare(
        "SELECT recno, callcode, descript, UGremURL, UGlocURL FROM uglinks WHERE deleted = 0 AND callcode = "
        "?1 "
        "ORDER BY recno LIMIT 1");
    s.bind(1, callcode.trimmed());
    if (!s.step()) return std::nullopt;
    return linkAt(s);
}

std::vector<GuideLink> GuideLinks::all() {
    Statement s = db_->prepare(
        "SELECT recno, callcode, descript, UGremURL, UGlocURL FROM uglinks WHERE deleted = 0 ORDER BY "
        "callcode, recno");
    std::vector<GuideLink> out;
    while (s.step()) out.push_back(linkAt(s));
    return out;
}

void GuideLinks::add(const GuideLink& link) {
    Statement s =
        db_->prepare("INSERT INTO uglinks (callcode, descript, UGremURL, UGlocURL) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, link.callcode.trimmed()).bind(2, link.descript).bind(3, link.UGremURL).bind(4, link.UGlocURL);
    s.step();
}

void GuideLinks::update(const GuideLink& link) {
    Statement s = db_->prepare(
        "UPDATE uglinks SET callcode = ?2, descript = ?3, UGremURL = ?4, UGlocURL = ?5 WHERE recno = ?1");
    s.bind(1, link.recno)
        .bind(2, link.callcode.trimmed())
        .bind(3, link.descript)
        .bind(4, link.UGremURL)
        .bind(5, link.UGlocURL);
    s.step();
}
