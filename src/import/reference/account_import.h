#pragma once

class ImportRun;

// Writes every staged account not yet in banks, in name order, each with its opening statement
// in bankstat, in one transaction; the first account written into an empty banks table is the
// main bank. Marks the written rows existing with their banks record. Returns the number
// written. A failed write throws TallivarError and leaves banks, bankstat and the staged rows
// as they were.
int writeNewAccounts(ImportRun& s);
