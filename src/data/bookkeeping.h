#pragma once

#include <optional>
#include <vector>

#include "data/database.h"
#include "data/row_mapping.h"
#include "data/rows.h"

// The result of a keyed search that positions on the next higher key when the key is missing.
template <class Row>
struct Seek {
    std::optional<Row> row;  // the row found, or the next higher one; empty at the end
    bool exact = false;      // the row carries the key that was looked for
};

// Keyed access to the bookkeeping tables of the data folder. Every read sees live rows only
// (rows marked deleted are invisible), except where a method says otherwise.
class Bookkeeping {
public:
    explicit Bookkeeping(Database& db) : db_(db) {}

    Database& database() { return db_; }

    // Every live row of a table in record order.
    template <class Row>
    std::vector<Row> liveRows() {
        Statement s = db_.prepare(rowmap::selectSql<Row>("WHERE deleted = 0 ORDER BY recno").constData());
        std::vector<Row> rows;
        while (s.step()) rows.push_back(rowmap::read<Row>(s));
        return rows;
    }

    // Adds a row; fields the row type does not carry stay empty. Returns the record number.
    template <class Row>
    qint64 add(const Row& row) {
        Statement s = db_.prepare(rowmap::insertSql<Row>().constData());
        rowmap::bindAll(s, row);
        s.step();
        return lastRecno();
    }

    std::optional<CatCode> catCodeByNo(int catno);
    std::optional<CatStru> catStruByNo(int catno);
    std::optional<TagCode> tagCodeByNo(int tagnum);
    std::optional<Bank> bankByNo(int bankno);
    // By name without regard to case (the name is compared trimmed, as stored).
    std::optional<Bank> bankByName(const QString& bankDesc);

    // Statements by account then statement; with the account alone, the account's lowest
    // statement. A missing key positions on the next higher one.
    Seek<BankStat> seekStatement(int bankno, std::optional<int> statno = std::nullopt);

    // The highest transaction number, rows marked deleted included, so that numbers are never reused.
    int highestTransnoEverUsed();
    // Whether the account has any live transaction element.
    bool accountHasElements(int bankno);

    void markDeleted(const char* table, qint64 recno);

private:
    qint64 lastRecno();
    template <class Row>
    std::optional<Row> first(const char* clause, qint64 key);

    Database& db_;
};
