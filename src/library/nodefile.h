#pragma once

#include <QString>
#include <vector>

class Database;
class Dialogs;

// Makes sure nodefile of the program folder exists and has its starting rows: the program
// tree (Programs with Import Transactions and the Transaction analyser, Tools with Import QIF
// files) and the headings that reach them, File, Transactions, Tools and Help. A table that
// holds any row, even one marked deleted, is left as it is: the suite's setup fills it.
void openNodefile(Database& program, Dialogs& dialogs);

// A row of the developers' program log, as mkNodefile reads it.
struct ProgLogEntry {
    QString menutab;  // the menu tab the program is on; empty: not on the menu
    QString progdesc;
    QString progname;
};

// Replaces the program tree of nodefile with the one the program log gives (its rows in the
// order of its tabxseq tag): a node under the root for each menu tab, and under it a node for
// each program. Keys are the node numbers from 1, each followed by "_". One transaction;
// returns the number of nodes.
int mkNodefile(Database& program, const std::vector<ProgLogEntry>& proglog);
