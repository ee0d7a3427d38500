#include "footprint.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/scratch_file.h"

namespace {

QByteArray readProcFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray all;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    ::close(fd);
    return all;
}

long pagesInMemoryKib(std::uintptr_t from, std::uintptr_t to) {
    const std::size_t page = ScratchFile::pageSize();
    std::vector<unsigned char> resident((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return 0;
    long pages = 0;
    for (unsigned char r : resident) pages += r & 1;
    return static_cast<long>(pages * (page / 1024));
}

long kibField(const char* line) { return std::strtol(line, nullptr, 10); }

}  // namespace

MemorySample sampleMemory() {
    static const QByteArray folder = QFile::encodeName(ScratchFile::folder()) + '/';
    MemorySample s;
    const QByteArray smaps = readProcFile("/proc/self/smaps");
    bool scratch = false;
    for (qsizetype at = 0; at < smaps.size();) {
        qsizetype end = smaps.indexOf('\n', at);
        if (end < 0) end = smaps.size();
        const QByteArrayView line(smaps.constData() + at, end - at);
        at = end + 1;
        if (line.startsWith("Rss:")) {
            const long kib = kibField(line.data() + 4);
            s.rssKib += kib;
            if (scratch) s.scratchMappedKib += kib;
        } else if (line.startsWith("Anonymous:")) {
            s.anonymousKib += kibField(line.data() + 10);
        } else if (!line.isEmpty() && line.front() != ' ' && line.indexOf(':') > 0 && line.indexOf('-') > 0 &&
                   line.indexOf('-') < line.indexOf(' ')) {
            // A mapping's header: "from-to perms offset dev inode path"
            const qsizetype path = line.indexOf('/');
            scratch = path > 0 && line.sliced(path).startsWith(folder) && line.endsWith(" (deleted)") &&
                      line.indexOf(" rw-s ") > 0;
            if (scratch) {
                char* dash = nullptr;
                const auto from = std::strtoull(line.data(), &dash, 16);
                const auto to = std::strtoull(dash + 1, nullptr, 16);
                s.scratchCachedKib += pagesInMemoryKib(from, to);
            }
        }
    }
    return s;
}

FootprintSampler::FootprintSampler(int intervalMs) {
    note(sampleMemory());
    thread_ = std::thread([this, intervalMs] { loop(intervalMs); });
}

FootprintSampler::~FootprintSampler() {
    stop_ = true;
    thread_.join();
}

void FootprintSampler::note(const MemorySample& s) {
    auto raise = [](std::atomic<long>& peak, long v) {
        for (long p = peak.load(); v > p && !peak.compare_exchange_weak(p, v);) {
        }
    };
    raise(phaseFootprint_, s.footprintKib());
    raise(phaseScratch_, s.scratchCachedKib);
    raise(phaseAnonymous_, s.anonymousKib);
    raise(runPeak_, s.footprintKib());
}

void FootprintSampler::loop(int intervalMs) {
    while (!stop_) {
        note(sampleMemory());
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
}

FootprintSampler::Peaks FootprintSampler::endPhase() {
    const MemorySample now = sampleMemory();
    note(now);
    Peaks p{phaseFootprint_.exchange(now.footprintKib()), phaseScratch_.exchange(now.scratchCachedKib),
            phaseAnonymous_.exchange(now.anonymousKib)};
    return p;
}
