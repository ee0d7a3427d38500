#pragma once

class ImportRun;

// Writes every new staged category to catcodes and every missing structure row to catstru, in
// one transaction, and marks the written rows existing. Returns the number of categories
// written. A failed write throws TallivarError and leaves the tables and the staged rows as
// they were.
int writeStagedCategories(ImportRun& s);
