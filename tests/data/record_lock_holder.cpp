// A second process for the record-lock tests: reads "lock TABLE N", "unlock TABLE N" lines from
// standard input, answers each with "locked N", "refused N" or "unlocked N", and holds its
// locks until standard input ends or the process is killed.
#include <cstdio>
#include <iostream>
#include <string>

#include "data/record_locks.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    RecordLocks locks(QString::fromLocal8Bit(argv[1]));
    std::string verb, table;
    long long recno = 0;
    while (std::cin >> verb >> table >> recno) {
        const QString name = QString::fromStdString(table);
        if (verb == "lock") {
            std::printf("%s %lld\n", locks.lock(name, recno) ? "locked" : "refused", recno);
        } else {
            locks.unlock(name, recno);
            std::printf("unlocked %lld\n", recno);
        }
        std::fflush(stdout);
    }
    return 0;
}
