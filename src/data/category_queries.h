#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/database.h"

// The fields of a live catcodes row that the suite's category lists carry.
struct CategoryRecord {
    qint64 recno = 0;
    int catno = 0;
    QString catcd{};
    QString inorex{};
    QString flag416{};
    bool active = false;
    bool maincd = false;
};

// The category reads of the suite's shared procedures.
class CategoryQueries {
public:
    explicit CategoryQueries(Database& db) : db_(db) {}

    // Every live catcodes row in table order.
    std::vector<CategoryRecord> everyCategory();
    // The highest catno, rows marked deleted included (0 for an empty table), so that a new
    // category never takes the number of a deleted one.
    int highestCatnoEverUsed();
    // The live category of that code, compared trimmed and without regard to case.
    std::optional<CategoryRecord> categoryByCode(const QString& catcd);

private:
    Database& db_;
};
