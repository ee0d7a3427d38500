#pragma once

#include <QString>

class Dialogs;

// What mktabFile did.
struct TabFileOutcome {
    bool made = false;  // the file was rewritten
    int blocks = 0;     // runs of three or more blanks that became a tab
};

// Rewrites a text file whose columns are separated by runs of blanks as a tab-delimited file:
// the blanks at both ends go, and every run of three or more blanks becomes one tab (runs of one
// or two stay). The file is worked on as bytes, so its encoding and its line ends stay as they
// are; a file that begins with a UTF-16 or UTF-32 byte-order mark is worked on in the code units
// of that encoding, never decoded, so every byte that is not a blank of a block stays as it was.
// The new text is written to a temporary file, given the old one's owner, group and mode, that
// replaces the file only once it is complete: a write that fails leaves the file as it was. A
// file with other names (hard links), or whose owner the new file cannot keep, is refused as it
// is. The person is told the outcome either way.
TabFileOutcome mktabFile(Dialogs& dialogs, const QString& fileName);
