#pragma once

class ImportRun;

// Writes every new staged class to tagcodes, in one transaction, and marks the written rows
// existing; a class without a description takes its code as one. Returns the number written.
// A failed write throws TallivarError and leaves the table and the staged classes waiting.
int writeStagedClasses(ImportRun& s);
