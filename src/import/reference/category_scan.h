#pragma once

#include "import/reference/scan_outcome.h"

class ImportRun;

// The Quicken category list scan (writecats): reads the records after the "!Type:Cat" header on
// row headerRow up to the next header, stages each new category path in qifcats, numbers the
// new rows after lastcatno and links each child to its parent. Reports through the error log
// and the messages; nothing is written to the database. A Clean result counts the new rows.
ScanResult writecats(ImportRun& s, int headerRow);
