// The cost of holding tables and locking records: each change takes the lock and rewrites the
// holder's file that names it to the refused (an import's start takes eight holds, a ZAP one for
// every table, the error trap one for each row it writes).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/holds.h"
#include "data/record_locks.h"

namespace {

const QStringList ImportsTables = {"catcodes", "catstru", "banks", "bankstat",
                                   "trans",    "expelts", "tags",  "tagcodes"};

void BM_HoldOneTableAndRelease(benchmark::State& state) {
    QTemporaryDir dir;
    TableHolds holds(dir.path());
    for (auto _ : state) {
        holds.hold("trans", HoldMode::Shared);
        holds.release("trans");
    }
}

void BM_HoldTheImportsTablesAndRelease(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        TableHolds holds(dir.path());
        holds.holdAll(ImportsTables, HoldMode::Shared);
    }
}

void BM_LockOneRecordAndUnlock(benchmark::State& state) {
    QTemporaryDir dir;
    RecordLocks locks(dir.path());
    for (auto _ : state) {
        locks.lock("trans", 17);
        locks.unlock("trans", 17);
    }
}

}  // namespace

BENCHMARK(BM_HoldOneTableAndRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoldTheImportsTablesAndRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockOneRecordAndUnlock)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
