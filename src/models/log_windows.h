#pragma once

class ImportRun;

// The browse windows of the error log wkerrlog and the message log msglog, as "Show errors"
// and "MessageLog" open them; an empty log is said to have no errors.
void showErrorLog(ImportRun& s);
void showMessageLog(ImportRun& s);
