#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Dialogs;

// A row of catlookup: a category with its full path in the forms the suite's lists show.
struct CatLookupRow {
    int tlacatno = 0;  // the top-level ancestor (the category itself at the top level)
    QString tlacatcd;
    int dadno = 0;  // the direct parent; 0 at the top level
    int catno = 0;
    QString catcd;
    QString catstrfull;  // upper-cased codes from the top, each padded to 32: the sort key
    QString catstring;   // upper-cased codes from the top joined by " : "
    QString catstring8;  // codes from the top joined by ":"
    QString catcolumn8;  // the path fitted into 33 characters
    QString catcol4213;  // the path fitted into 66 characters
    QStringList codes;   // the trimmed codes of the path from the top, for fitting other widths
    qint64 recnum = 0;   // the category's record number in catcodes
    int seq = 0;         // position in catstrfull order, from 1
    QString flag416;
    QString inorex;
    bool active = false;
};

// catlookup in seq order, and what building it found wrong with the category tables.
struct CatLookup {
    std::vector<CatLookupRow> rows;
    int structureErrors = 0;  // a category or parent without catstru row, a loop, a path too deep
    int categoryErrors = 0;   // a parent that catcodes lacks

    const CatLookupRow* byCatno(int catno) const;
};

// The deepest path a category can have: six levels, as the category path key holds.
constexpr int MostCategoryLevels = 6;
// The width each level's code is padded to in catstrfull.
constexpr int CategoryCodeWidth = 32;

// Builds catlookup from catcodes and catstru. A category whose path cannot be walked to the top
// (no catstru row, a parent missing, a loop, more than six levels) keeps its own code as every
// path form and counts as an error; when there is any, the warning "There are critical errors in
// your Category files" is shown once at the end.
CatLookup mkcatlookup(Database& db, Dialogs& dialogs);

// The codes of a path, top level first, fitted into `width` characters: the leaf alone for one
// level; up to four levels joined by ":", cut in front of the leaf with ".." when too long (or
// ":" and the leaf when there is no room); ":" and the leaf for more than four levels.
QString fitCatPath(const QStringList& codes, int width);

// A row of the pick list cds.
struct CdsRow {
    QString catstring;  // trimmed
    int catno = 0;
    bool picked = false;
    QString catstring2;  // trimmed catstring again
};

struct CdsList {
    std::vector<CdsRow> cds;  // sorted by catstring
    int xfercatno = 0;        // "TRANSFER"; 0 when there is none
    int xfrbrokno = 0;        // "BROKEN XFR"; 0 when there is none
};

// Builds cds from catlookup: one row per category, or "No Categories have been set up yet" with
// the number 9999999 when there is none.
CdsList fillCDS(const CatLookup& lookup);
