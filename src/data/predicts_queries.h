#pragma once

#include <QString>
#include <optional>

class Database;

// The table predicts of the data folder: whether a screen predicts dates and descriptions.
class PredictsQueries {
public:
    explicit PredictsQueries(Database& db) : db_(db) {}

    // A file of a layout before predicts, or one opened read-only, may lack the table.
    bool tableExists();
    void createTable();

    // The usepredict of the code's live row; nothing when the code has none.
    std::optional<bool> usepredict(const QString& predictcd);
    void add(const QString& predictcd, const QString& predictde, bool usepredict);
    // Sets usepredict of the code's live rows; false when the code has none.
    bool setUsepredict(const QString& predictcd, bool usepredict);

private:
    Database& db_;
};
