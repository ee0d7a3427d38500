// A second process for the record-lock tests: reads "lock TABLE N", "unlock TABLE N" lines from
// standard input, answers each with "locked N", "refused N" or "unlocked N", and holds its
// locks until standard input ends or the process is killed. "open books 0" opens the folder's
// database and keeps it open (answering "opened 0"), as a running copy does.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "data/database.h"
#include "data/record_locks.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    RecordLocks locks(folder);
    std::unique_ptr<Database> db;
    std::string verb, table;
    long long recno = 0;
    while (std::cin >> verb >> table >> recno) {
        const QString name = QString::fromStdString(table);
        if (verb == "lock") {
            std::printf("%s %lld\n", locks.lock(name, recno) ? "locked" : "refused", recno);
        } else if (verb == "open") {
            db = Database::open(folder, Database::Folder::Data);
            std::printf("opened %lld\n", recno);
        } else {
            locks.unlock(name, recno);
            std::printf("unlocked %lld\n", recno);
        }
        std::fflush(stdout);
    }
    return 0;
}
