#include "import/reference/class_import.h"

#include <vector>

#include "data/bookkeeping.h"
#include "data/database.h"
#include "import/import_run.h"

int writeStagedClasses(ImportRun& s) {
    std::vector<QifClass*> added;
    {
        Transaction tx(s.database());
        for (QifClass& cls : s.workspace().qifClasses) {
            if (cls.tagde.isEmpty()) cls.tagde = cls.tagcd;
            if (cls.existing) continue;
            TagCode row;
            row.tagnum = cls.tagnum;
            row.tagcd = cls.tagcd;
            row.tagde = cls.tagde;
            row.active = true;
            s.bookkeeping().add(row);
            added.push_back(&cls);
        }
        tx.commit();
    }
    // Only a committed row counts as existing.
    for (QifClass* cls : added) cls->existing = true;
    return static_cast<int>(added.size());
}
