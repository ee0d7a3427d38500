// write_check_bench: what the check before a database's first write costs. Times
// Database::checkBeforeFirstWrite (SQLite's quick check of every page) on the tallivar.db of a
// folder, a fresh connection for each run, as each run of the program opens its own.
//   write_check_bench --folder /tmp/big/home --runs 5 [--cold]
// With --cold the file's pages are first dropped from the page cache, so the first run reads
// it from disk; the later runs read it from the cache. Lines beginning "result " are for
// scripts/bench.

#include <fcntl.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "bench_output.h"
#include "data/database.h"
#include "data/tallivar_error.h"

namespace {

// Asks the system to forget the file's cached pages (only this file's, and only clean ones).
void dropFromPageCache(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0) return;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"folder", "the folder whose tallivar.db is checked", "DIR"});
    parser.addOption({"runs", "how many times (default 5)", "N", "5"});
    parser.addOption({"cold", "drop the file from the page cache before the first run"});
    parser.process(app);
    const int runs = std::max(1, parser.value("runs").toInt());
    if (!parser.isSet("folder")) {
        err() << "write_check_bench: --folder is needed\n";
        return 2;
    }

    const QString folder = parser.value("folder");
    try {
        if (parser.isSet("cold")) dropFromPageCache(Database::open(folder)->filePath());
        std::vector<double> ms;
        qint64 trans = 0, expelts = 0, tags = 0;
        for (int run = 0; run < runs; ++run) {
            const auto db = Database::open(folder);
            QElapsedTimer timer;
            timer.start();
            db->checkBeforeFirstWrite();
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (run == 0) {
                trans = db->rawCount("trans");
                expelts = db->rawCount("expelts");
                tags = db->rawCount("tags");
            }
        }
        const qint64 bytes = QFileInfo(Database::open(folder)->filePath()).size();
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        out() << "file " << bytes / 1048576.0 << " MiB; rows: trans " << trans << ", expelts " << expelts
              << ", tags " << tags << "\n";
        out() << "quick check, first run " << ms.front() << " ms, median of " << runs << " " << median
              << " ms, fastest " << sorted.front() << " ms (" << bytes / 1048576.0 / (median / 1000)
              << " MiB/s)\n";
        out() << "result check_first_ms " << ms.front() << "\n";
        out() << "result check_median_ms " << median << "\n";
        out() << "result file_bytes " << bytes << "\n";
        out() << "result trans " << trans << "\n";
    } catch (const TallivarError& e) {
        err() << "write_check_bench: error " << e.number() << ": " << e.message() << "\n";
        return 1;
    }
    return 0;
}
