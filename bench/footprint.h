#pragma once

// The memory a run costs the machine, not only the process's resident size: the scratch files'
// pages stay in the kernel's page cache (RAM when TMPDIR is a tmpfs) after the process hands
// them back, so they are counted wherever they are, mapped or not.

#include <atomic>
#include <thread>

struct MemorySample {
    long rssKib = 0;            // resident in the process, every mapping
    long anonymousKib = 0;      // the process's own memory (heap, stacks, private copies)
    long scratchMappedKib = 0;  // resident pages of the scratch mappings, as counted in rssKib
    long scratchCachedKib = 0;  // pages of the scratch files in memory, mapped in or not

    // RSS with the scratch files counted as the pages they hold in memory.
    long footprintKib() const { return rssKib - scratchMappedKib + scratchCachedKib; }
};

// Reads /proc/self/smaps and asks the kernel (mincore) which pages of each scratch mapping are
// in memory. A scratch mapping is a shared mapping of an unlinked file in the scratch folder.
MemorySample sampleMemory();

// Samples on a thread of its own, a few times a second per phase, and keeps the peaks.
class FootprintSampler {
public:
    explicit FootprintSampler(int intervalMs = 10);
    ~FootprintSampler();
    FootprintSampler(const FootprintSampler&) = delete;
    FootprintSampler& operator=(const FootprintSampler&) = delete;

    // Samples once more now and returns the peaks since the last call (the phase's), then
    // starts the next phase's peaks from the present sample.
    struct Peaks {
        long footprintKib = 0;
        long scratchCachedKib = 0;
        long anonymousKib = 0;  // peak of the anonymous memory within the phase
    };
    Peaks endPhase();
    // The peak footprint of the whole run so far.
    long peakFootprintKib() const { return runPeak_.load(); }

private:
    void note(const MemorySample& s);
    void loop(int intervalMs);

    std::atomic<bool> stop_{false};
    std::atomic<long> phaseFootprint_{0}, phaseScratch_{0}, phaseAnonymous_{0}, runPeak_{0};
    std::thread thread_;
};
