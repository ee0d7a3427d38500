#include "import/history/previous_imports.h"

QString previousImportText(const ImportEntry& e) {
    return QStringLiteral("This file was imported on %1 as import %2 into %3.")
        .arg(e.importdt.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(e.importno)
        .arg(e.bank_desc);
}

std::vector<ImportEntry> previousImportsOf(Database& db, const QString& sha256) {
    if (sha256.isEmpty()) return {};
    return ImportHistoryQueries(db).postedWithHash(sha256);
}
