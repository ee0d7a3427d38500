#pragma once

#include <QString>

// What the program ships for the run-wide tables of the program folder (data/ in the source
// tree, share/bs419 installed): the captions of every screen in the other language with its
// language row (captions.tsv, languages.tsv) and the pictures of the flags (flags/N-name.png,
// N its number). Each table is filled from them only while it is empty, so that what the
// suite's maintainers stored is kept.
struct ShippedContent {
    int captions = 0;  // rows loaded
    int languages = 0;
    int flags = 0;
};

// Loads what is missing from `dataFolder` into the program folder's tables. A folder without
// the files loads nothing; a file that cannot be read, or a line of the wrong shape, is thrown
// as TallivarError and nothing is loaded.
ShippedContent loadShippedContent(const QString& programFolder, const QString& dataFolder);
