#include "data/form_list.h"

#include "data/database.h"
#include "data/holds.h"

FormList::FormList(QString programFolder) : folder_(std::move(programFolder)) {}

FormList::~FormList() = default;

void FormList::open(const QString& mode) {
    holds_.reset();
    auto holds = std::make_unique<TableHolds>(folder_);
    holds->hold(QStringLiteral("formlist"),
                mode == QLatin1String("SH") ? HoldMode::Shared : HoldMode::Exclusive);
    holds_ = std::move(holds);
}

void FormList::close(const QString& formname) {
    if (!isOpen()) return;
    const auto db = Database::open(folder_, Database::Folder::Program);
    Transaction tx(*db);
    // Marks one record per call; without a match min() gives NULL and no row changes.
    Statement s = db->prepare(
        "UPDATE formlist SET deleted = 1 WHERE recno = "
        "(SELECT min(recno) FROM formlist WHERE deleted = 0 AND formname = ?1)");
    s.bind(1, formname);
    s.run();
    tx.commit();
}
