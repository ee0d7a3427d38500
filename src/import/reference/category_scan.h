#pragma once

#include "import/reference/scan_outcome.h"

class ImportWizard;

// The Quicken category list scan (writecats): reads the records after the "!Type:Cat" header on
// row headerRow up to the next header, stages each new category path in qifcats, numbers the
// new rows after lastcatno and links each child to its parent. Reports through the error log,
// the messages and the step buttons; nothing is written to the database.
ScanOutcome writecats(ImportWizard& w, int headerRow);
