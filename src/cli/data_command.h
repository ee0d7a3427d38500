#pragma once

#include <QString>

struct Host;

struct DataCopyOptions {
    QString from;  // a data folder or a server setting
    QString to;
    bool json = false;  // the tables copied with their rows and checksums as one JSON object
};

// bs419 data copy: moves the books of one data folder to another, from a file to a server or
// back. Returns the exit code: 0 copied, 1 refused (the destination holds books, a table is
// in use, the role may not copy books in), 3 unexpected error.
int runDataCopyCommand(const Host& host, const DataCopyOptions& options);
