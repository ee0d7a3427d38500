/*
 * Loads and stores screen positions, one row per user and screen. find() passes over rows marked
 * deleted, but these still occupy their key, so both save methods insert or, on a conflict, update
 * and revive the row. Each call opens its own connection, which closes when the call ends.
 */
#include "data/form_positions.h"

#include "data/database.h"

std::optional<FormPosition> FormPositions::find(int usercd, const QString& formname) const {
    const auto db = Database::open(folder_, Database::Folder::Program);
    Statement s = db->prepare(
        "SELECT usercd, formname, t, l, w, h, balloons, usepredict, userfont, userfontsz, userfontbo "
        "FROM formposn WHERE deleted = 0 AND usercd = ?1 AND formname = ?2");
    s.bind(1, usercd).bind(2, formname);
    if (!s.step()) return std::nullopt;
    FormPosition r;
    // Columns are read by their place in the SELECT list, so the two must change together.
    r.usercd = static_cast<int>(s.integer(0));
    r.formname = s.text(1);
    r.t = static_cast<int>(s.integer(2));
    r.l = static_cast<int>(s.integer(3));
    r.w = static_cast<int>(s.integer(4));
    r.h = static_cast<int>(s.integer(5));
    r.balloons = s.logical(6);
    r.usepredict = s.logical(7);
    r.userfont = s.text(8);
    r.userfontsz = static_cast<int>(s.integer(9));
    r.userfontbo = s.logical(10);
    return r;
}

// One statement under the unique (usercd, formname) key: two copies of the suite closing the
// same screen at once update the one row, never append a second.
void FormPositions::save(const FormPosition& r) const {
    const auto db = Database::open(folder_, Database::Folder::Program);
    // Say user 3 has a deleted row for a screen: the INSERT meets its key, and the update sets
    // deleted to 0 and the new values. The font columns are in neither list, which is why they
    // survive.
    Statement s = db->prepare(
        "INSERT INTO formposn (usercd, formname, t, l, w, h, balloons, usepredict) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
        "ON CONFLICT (usercd, formname) DO UPDATE SET deleted = 0, t = excluded.t, l = excluded.l, "
        "w = excluded.w, h = excluded.h, balloons = excluded.balloons, usepredict = excluded.usepredict");
    s.bind(1, r.usercd).bind(2, r.formname).bind(3, r.t).bind(4, r.l).bind(5, r.w).bind(6, r.h);
    s.bind(7, r.balloons).bind(8, r.usepredict);
    Transaction tx(*db);
    s.run();
    tx.commit();
}

// Of the record only the key, t, l, w and h are used. An existing row keeps its balloons and
// usepredict; a new one takes the table's defaults for them.
void FormPositions::saveGeometry(const FormPosition& r) const {
    const auto db = Database::open(folder_, Database::Folder::Program);
    Statement s = db->prepare(
        "INSERT INTO formposn (usercd, formname, t, l, w, h) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT (usercd, formname) DO UPDATE SET deleted = 0, t = excluded.t, l = excluded.l, "
        "w = excluded.w, h = excluded.h");
    s.bind(1, r.usercd).bind(2, r.formname).bind(3, r.t).bind(4, r.l).bind(5, r.w).bind(6, r.h);
    Transaction tx(*db);
    s.run();
    tx.commit();
}
