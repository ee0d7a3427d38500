// The cost of opening a tallivar.db that is up to date: each open for writing compares the
// file with its folder's tables before it decides there is nothing to add. The run-wide tables
// are opened this way for every read or write of the screen services (formposn at each screen's
// opening and closing, captions at each language switch).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/database.h"

namespace {

void openUpToDate(benchmark::State& state, Database::Folder kind) {
    QTemporaryDir dir;
    Database::open(dir.path(), kind);
    for (auto _ : state) benchmark::DoNotOptimize(Database::open(dir.path(), kind));
}

void BM_OpenProgramFolder(benchmark::State& state) { openUpToDate(state, Database::Folder::Program); }
void BM_OpenDataFolder(benchmark::State& state) { openUpToDate(state, Database::Folder::Data); }
void BM_OpenCoreDataFolder(benchmark::State& state) { openUpToDate(state, Database::Folder::CoreData); }

}  // namespace

BENCHMARK(BM_OpenProgramFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenDataFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCoreDataFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
