#pragma once

#include "import/history/import_record.h"

class ImportWizard;

// A file was chosen and read: the run's import record starts, and every import still posted
// of a file with the same bytes is named in a message and a message-log row.
void beginImportRecord(ImportWizard& w, const ChosenFile& file);
