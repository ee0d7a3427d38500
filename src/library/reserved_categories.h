#pragma once

class Database;

// The numbers of the special categories for transfers.
struct TransferCategories {
    int xfercatno = 0;  // "TRANSFER"
    int xfrbrokno = 0;  // "BROKEN XFR"
};

// Make sure the special categories exist, each found by its code without regard to case. The
// missing ones are added as top-level categories with the next numbers after the highest in
// catcodes (rows marked deleted included), one number for each added, in one database transaction.

// "TRANSFER" ("Transfers between accounts") and "BROKEN XFR".
TransferCategories mkCatXFRrecs(Database& db);
// "UNCODED" ("Uncoded Transactions"); returns its number.
int mkUNCODED(Database& db);
