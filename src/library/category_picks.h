#pragma once

#include <QString>
#include <utility>
#include <vector>

class Database;

// The number a pick list gives its only row when there is nothing to pick (the run-wide initno).
constexpr int NoRowMarker = 9999999;

// A row of the pick list cats: an active top-level category.
struct CatsRow {
    QString catcd;
    int catno = 0;
    qint64 recno = 0;  // its record number in catcodes
};

struct CatsList {
    std::vector<CatsRow> cats;  // sorted by code
    int defxcatno = 0;          // the default category (maincd), at any level; 0 when none
    QString defxcatcd;          // its code; empty when none
    int xfercatno = 0;          // the top-level "TRANSFER"; 0 when there is none
    int xfrbrokno = 0;          // the top-level "BROKEN XFR"; 0 when there is none
};

// Builds cats from catstru and catcodes: every active top-level category, or the single row
// "No categories" with the number 9999999 when there is none; finds the default, transfer and
// broken-transfer categories among the active ones.
CatsList fillCATS(Database& db);

// The transaction types of a pick list: "Debit" with "D", "Credit" with "C".
std::vector<std::pair<QString, QString>> fillTTYP();
