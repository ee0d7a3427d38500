#pragma once

struct TransactionTarget;
class ImportRun;

// Stages every transaction section of the file into NewTrans, newElts and newTags, with the
// parse's progress shown every few thousand lines; an investment section is refused with its
// warning and account blocks are passed over. False when a fatal error stopped the parse.
bool readTransactionSections(ImportRun& s, const TransactionTarget& target);
