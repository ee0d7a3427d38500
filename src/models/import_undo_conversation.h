#pragma once

#include "import/history/import_undo.h"

class ImportRun;

// "Undo this import" (the Imports screen and `bs419 undo-import`): the System Administrator
// only, then what the undo will do and a Yes/No question, the undo with its safety copy, and
// its result or its refusal as a message. Returns what happened (undone false when refused or
// not confirmed).
UndoResult undoImportConversation(ImportRun& s, int importno);

// The text of an import's undo as the person is told it afterwards.
QString undoneText(int importno, const UndoResult& r);
