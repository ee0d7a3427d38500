#include "data/sqlite_settings.h"

#include <sqlite3.h>

namespace SqliteSettings {

void configureProcess() {
    // sqlite3_config is refused once SQLite is initialised: the first call decides, before any open.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

int openFlags() { return SQLITE_OPEN_NOMUTEX; }

const char* networkVfs() { return sqlite3_vfs_find("unix-excl") ? "unix-excl" : nullptr; }

}  // namespace SqliteSettings
