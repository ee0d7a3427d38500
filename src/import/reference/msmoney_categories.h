#pragma once

#include "import/reference/scan_outcome.h"

class ImportRun;

// Derives the categories and classes of a Microsoft Money file, which has neither list, from
// the category (L) and split (S) lines of its transactions (writemscats). Every level of a
// category path is staged in qifcats, every class named after a "/" in qifClasses; the new
// categories are numbered after lastcatno in the order first met and linked to their parents,
// a missing top-level parent being staged on the way. Lines of account lists ("!Account") are
// not read: their L line is a credit limit. A path deeper than six levels is logged (CAT6)
// and not staged.
//
// Ends Stopped when a code breaks the 32-character rule, Errors when the error log holds any
// row (numbering is then skipped), Aborted after an "Error Code" message, Clean otherwise,
// counting the new categories and classes. The caller reports Stopped and Errors; the other
// messages are shown here.
ScanResult writemscats(ImportRun& s);
