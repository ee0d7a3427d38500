#include "data/caption_store.h"

#include "data/database.h"

CaptionStore::CaptionStore(const QString& programFolder)
    : own_(Database::open(programFolder, Database::Folder::Program)), db_(own_.get()) {}

CaptionStore::CaptionStore(Database& db) : db_(&db) {}

// Defined here, where Database is a complete type, as destroying the unique_ptr requires.
CaptionStore::~CaptionStore() = default;

std::optional<CaptionRecord> CaptionStore::find(const QString& formcd, const QString& dadname,
                                                const QString& labelname) {
    Statement s = db_->prepare(
        "SELECT formcd, dadname, labelname, ecaption, ocaption, canvary, altlangno FROM captions "
        "WHERE deleted = 0 AND formcd = ?1 COLLATE NOCASE AND dadname = ?2 COLLATE NOCASE "
        "AND labelname = ?3 COLLATE NOCASE ORDER BY recno LIMIT 1");
    s.bind(1, formcd).bind(2, dadname).bind(3, labelname);
    if (!s.step()) return std::nullopt;
    return CaptionRecord{
        s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.logical(5), static_cast<int>(s.integer(6))};
}

bool CaptionStore::isEmpty() {
    Statement s = db_->prepare("SELECT 1 FROM captions WHERE deleted = 0 LIMIT 1");
    return !s.step();
}

void CaptionStore::add(const std::vector<CaptionRecord>& records) {
    // Should a record fail, tx is destroyed uncommitted and rolls the whole batch back; within an
    // open transaction it is a savepoint.
    Transaction tx(*db_);
    Statement s = db_->prepare(
        "INSERT INTO captions (formcd, dadname, labelname, ecaption, ocaption, canvary, altlangno) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const CaptionRecord& r : records) {
        s.bind(1, r.formcd).bind(2, r.dadname).bind(3, r.labelname).bind(4, r.ecaption).bind(5, r.ocaption);
        s.bind(6, r.canvary).bind(7, r.altlangno);
        // Resets the statement after stepping, ready for the next record's values.
        s.run();
    }
    tx.commit();
}
