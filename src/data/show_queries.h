#pragma once

#include <optional>
#include <vector>

#include "data/database.h"
#include "data/rows.h"

// The reads of the show command: whole tables of the data folder in the order a person reads
// them. Live rows only.
class ShowQueries {
public:
    explicit ShowQueries(Database& db) : db_(db) {}

    struct Category {
        CatCode code;
        int dadno = 0;  // the parent's catno from catstru; 0 for a top-level category
    };

    std::vector<Bank> accounts();                                 // by account number
    std::vector<BankStat> statements(std::optional<int> bankno);  // by account, then statement
    std::vector<Trans> transactions(std::optional<int> bankno);   // by account, statement, date, number
    std::vector<Category> categories();                           // by category number
    std::vector<TagCode> tagCodes();                              // by tag number

private:
    template <class Row>
    std::vector<Row> rows(const char* clause, std::optional<int> bankno = std::nullopt);

    Database& db_;
};
