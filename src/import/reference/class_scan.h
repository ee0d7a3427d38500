#pragma once

#include "import/reference/scan_outcome.h"

class ImportRun;

// The class list scan (writeclass): reads the records after the "!Type:Class" or "!Type:Tag"
// header on row headerRow up to the next header and stages each new class in qifClasses,
// numbered after lasttagnum in the order of the file. A class code with a colon (CLS1), a class
// listed twice (CLS2) or a code longer than 32 characters (CLS3) is logged and refused; the
// scan then ends with the class-error report. Reports through the messages; nothing is written
// to the database. Ends Clean, counting the new classes, or with Errors.
ScanResult writeclass(ImportRun& s, int headerRow);
