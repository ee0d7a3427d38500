// Intake benchmark: how long the program takes to read a large Quicken file, count its
// headers and settle its dates, measured against `wc -l` on the same file, and how much memory
// that costs against the file's size.
//
//   intake_bench [--transactions N] [--date-layout L] [--seed S] [--lf] [--ansi]
//                [--no-memory] [Google Benchmark flags]
//
// The file is generated once into a temporary folder (BS419_BENCH_TRANSACTIONS or
// --transactions, default 1,000,000) and removed at the end. Peak memory is measured before
// the timings, each step in a child process of its own, so that one step's leftovers never
// count against the next.

#include "core/host.h"
#include "import/intake/dates.h"
#include "import/intake/header_census.h"
#include "import/intake/qif_lines.h"
#include "qif_generator.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

// Handed to posix_spawnp in runWc, so that wc runs with the same environment as this process.
extern char** environ;

namespace {

// The team's targets for intake.
constexpr double TargetTimeOverWc = 25.0;
constexpr double TargetPeakOverFileSize = 4.0;

struct Config {
    // Kept apart from generator.transactions until takeOwnFlags has read every flag; only then is
    // it copied there.
    qint64 transactions = 1'000'000;
    GeneratorOptions generator;
    bool measureMemory = true;
};

// The summary holds the counts the generator returned when it wrote the file, so the report and
// checkLineCount have figures that do not come from the intake code being measured.
struct BenchFile {
    QString path;
    GeneratedFileSummary summary;
};

// ---- Command line ----

void printOwnHelp() {
    std::printf(
        "intake_bench: times the intake of a generated Quicken file against wc -l and reports peak memory.\n"
        "  --transactions N   transactions in the file (default 1000000, or BS419_BENCH_TRANSACTIONS)\n"
        "  --date-layout L    %s (default mm/dd/yyyy)\n"
        "  --seed S           seed of the generated file (default 1)\n"
        "  --lf               end lines with LF alone instead of CR LF\n"
        "  --ansi             a few payees in the Windows code page, so the file is not UTF-8\n"
        "  --no-memory        skip the peak-memory measurements\n"
        "Google Benchmark's own flags follow:\n",
        qPrintable(dateLayoutNames()));
}

// Accepts 1 up to the largest int, because the count is later narrowed to int for the generator.
// The whole text must be a number: "12x" stops at the x and is refused, as are "" and "0". A
// number too big for long long comes back from strtoll as its maximum and fails the upper limit.
std::optional<qint64> parseCount(const char* text) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > std::numeric_limits<int>::max()) return std::nullopt;
    return v;
}

// Takes this program's flags out of argv, leaving Google Benchmark's for it to read.
std::optional<Config> takeOwnFlags(int& argc, char** argv) {
    Config config;
    if (const char* env = std::getenv("BS419_BENCH_TRANSACTIONS"); env && *env) {
        const auto n = parseCount(env);
        if (!n) {
            std::fprintf(stderr,
                         "intake_bench: BS419_BENCH_TRANSACTIONS=%s is not a whole number of 1 or more\n",
                         env);
            return std::nullopt;
        }
        config.transactions = *n;
    }
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--name value" and "--name=value" both work for the flags that take a value.
        const auto valueOf = [&](const char* name) -> std::optional<std::string> {
            const std::string flag = std::string("--") + name;
            if (arg == flag && i + 1 < argc) return std::string(argv[++i]);
            if (arg.starts_with(flag + "=")) return arg.substr(flag.size() + 1);
            return std::nullopt;
        };
        if (auto v = valueOf("transactions")) {
            const auto n = parseCount(v->c_str());
            if (!n) {
                std::fprintf(stderr, "intake_bench: --transactions needs a whole number of 1 or more\n");
                return std::nullopt;
            }
            config.transactions = *n;
        } else if (auto v = valueOf("date-layout")) {
            const auto layout = dateLayoutFromName(QString::fromStdString(*v));
            if (!layout) {
                std::fprintf(stderr, "intake_bench: --date-layout must be one of: %s\n",
                             qPrintable(dateLayoutNames()));
                return std::nullopt;
            }
            config.generator.dateLayout = *layout;
        } else if (auto v = valueOf("seed")) {
            config.generator.seed = std::strtoull(v->c_str(), nullptr, 10);
        } else if (arg == "--lf") {
            config.generator.crlf = false;
        } else if (arg == "--ansi") {
            config.generator.windows1252Text = true;
        } else if (arg == "--no-memory") {
            config.measureMemory = false;
        } else {
            if (arg == "--help") printOwnHelp();
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    config.generator.transactions = static_cast<int>(config.transactions);
    if (const QString problem = validateOptions(config.generator); !problem.isEmpty()) {
        std::fprintf(stderr, "intake_bench: %s\n", qPrintable(problem));
        return std::nullopt;
    }
    return config;
}

// ---- The measured steps ----

// The program's own limit: the default host value.
const qint64 ReadLimit = Host().maxQifBytes;

// Ends the process when the file cannot be read, so callers need no error path. In a child of
// inChild this means nothing is written to the pipe, and the parent marks that step as not
// measured.
QifLines readLines(const QString& path) {
    QifLines::ReadResult read = QifLines::readFile(path, ReadLimit);
    if (!read.lines) {
        std::fprintf(stderr, "intake_bench: %s\n", qPrintable(read.error));
        std::exit(1);
    }
    return std::move(*read.lines);
}

// The repair comes first because the detection is to look at repaired dates. It changes the lines
// passed in, so a caller that repeats the step must supply unrepaired lines each time.
void settleDates(QifLines& lines) {
    fixmsy2kdates(lines);
    auto finding = getdateformat(lines);
    // The result is not used otherwise; this keeps the compiler from dropping the work that
    // produced it.
    benchmark::DoNotOptimize(finding);
}

// Must do the same steps in the same order as measureChain, or the time and memory in the report
// would describe different work. The lines are freed on return, so the timing includes that too.
void intakeChain(const QString& path) {
    QifLines lines = readLines(path);
    HeaderCensus census = takeHeaderCensus(lines);
    benchmark::DoNotOptimize(census);
    settleDates(lines);
}

// Runs `wc -l FILE` without a shell, its output going to /dev/null; returns its exit status.
int runWc(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirection takes place in the child alone; this process's own standard output is left
    // as it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* args[] = {"wc", "-l", path.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "wc", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno. A failed start, a failed wait
    // and a wc ended by a signal all give -1, which the benchmark treats like any nonzero status.
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A plain reading loop to compare with: one string is reused for all lines and nothing is kept.
// Unlike wc -l, which counts newline characters, it also counts a last line that has no newline. A
// file that cannot be opened gives 0.
qint64 getlineLoop(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    qint64 lines = 0;
    while (std::getline(in, line)) ++lines;
    return lines;
}

// ---- Memory ----

// A field of /proc/self/status in kilobytes, such as "VmHWM:" (the peak resident size).
long statusKb(const char* field) {
    // Opened anew on each call, so the figures are those of the moment.
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        // The field name must include its colon. strtol skips the blanks and stops at the unit, so
        // "VmHWM:   5120 kB" gives 5120.
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
    }
    return -1;
}

// Sets VmHWM back to the present resident size, so that what follows shows its own peak.
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // The stream buffers the text, so without the flush the test below would run before the kernel
    // had accepted or refused the write. A refusal is no error here: the caller stores it in
    // peakReset and memoryText words its figure differently.
    clearRefs.flush();
    return clearRefs.good();
}

struct MemoryFigures {
    bool ok = false;
    bool peakReset = false;
    long startKb = 0;       // resident size when the step began
    long peakKb = 0;        // process peak during the step (or since the child began)
    long intakePeakKb = 0;  // the chain only: process peak when intake was done
};

// The growth above the size at the start: 20480 at the start and a peak of 122880 give 102400 KB,
// or 100 MiB. It describes the step only if the peak was reset first, so memoryText checks
// peakReset before using it.
long ownPeakKb(const MemoryFigures& m) { return m.peakKb - m.startKb; }

// Runs `body` in a forked child and brings its figures back through a pipe.
MemoryFigures inChild(const std::function<void(MemoryFigures&)>& body) {
    MemoryFigures figures;
    int fds[2];
    if (pipe(fds) != 0) return figures;
    // The child gets a copy of any text still in the stdio buffers. If it then leaves through
    // exit(), as readLines does on failure, that text would be printed a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        MemoryFigures own;
        body(own);
        // Set only once the body has returned; a body that ends the process never gets here.
        own.ok = true;
        const bool written = write(fds[1], &own, sizeof own) == static_cast<ssize_t>(sizeof own);
        // _exit skips the exit handlers and the stdio buffers the child inherited from the parent.
        _exit(written ? 0 : 1);
    }
    // Must come before the read. While the parent holds a writing end itself, a child that dies
    // without writing would never produce an end of file, and the read would wait forever.
    close(fds[1]);
    if (pid > 0) {
        // Waits until the child has written or ended. The struct is far smaller than a pipe's
        // atomic write size, so it arrives whole in one read or not at all.
        const bool got = read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        int status = 0;
        waitpid(pid, &status, 0);
        // Needs all four: a complete record, the child's own ok, a normal end and exit status 0.
        // If fork failed, this block is skipped and ok stays false.
        figures.ok = got && figures.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(fds[0]);
    return figures;
}

// A step that first needs the file's lines: the read is preparation, the step is measured.
MemoryFigures measureOnLines(const QString& path, const std::function<void(QifLines&)>& step) {
    return inChild([&](MemoryFigures& m) {
        QifLines lines = readLines(path);
        // The reset comes after the read, so a higher peak reached while reading is forgotten, and
        // the lines themselves belong to the start size. If reading peaked at 400 MiB, left 300
        // resident and the step rose to 320, its own peak is 20.
        m.peakReset = resetPeak();
        m.startKb = statusKb("VmRSS:");
        step(lines);
        m.peakKb = statusKb("VmHWM:");
    });
}

// For steps that do their own reading: nothing is prepared beforehand, so the cost of the file's
// contents counts as the step's own.
MemoryFigures measureAlone(const std::function<void()>& step) {
    return inChild([&](MemoryFigures& m) {
        m.peakReset = resetPeak();
        m.startKb = statusKb("VmRSS:");
        step();
        m.peakKb = statusKb("VmHWM:");
    });
}

// The whole chain as the program runs it, from the process's start size: the process peaks.
MemoryFigures measureChain(const QString& path) {
    return inChild([&](MemoryFigures& m) {
        m.peakReset = resetPeak();
        m.startKb = statusKb("VmRSS:");
        QifLines lines = readLines(path);
        // The peak is not reset between the two readings, so peakKb covers the whole chain, intake
        // included, and not just the steps after it.
        m.intakePeakKb = statusKb("VmHWM:");
        HeaderCensus census = takeHeaderCensus(lines);
        benchmark::DoNotOptimize(census);
        settleDates(lines);
        m.peakKb = statusKb("VmHWM:");
    });
}

// A default report has ok false in every member, which printReport uses when memory was not
// measured.
struct MemoryReport {
    MemoryFigures getline, readFile, census, dates, chain;
};

MemoryReport measureMemory(const QString& path) {
    MemoryReport r;
    r.getline = measureAlone([&] { benchmark::DoNotOptimize(getlineLoop(path.toStdString())); });
    r.readFile = measureAlone([&] {
        // The lines are freed before measureAlone takes its reading, which does no harm: VmHWM
        // keeps the highest size reached.
        QifLines lines = readLines(path);
        benchmark::DoNotOptimize(lines);
    });
    r.census = measureOnLines(path, [](QifLines& lines) {
        HeaderCensus census = takeHeaderCensus(lines);
        benchmark::DoNotOptimize(census);
    });
    r.dates = measureOnLines(path, settleDates);
    r.chain = measureChain(path);
    return r;
}

// ---- Timings ----

struct Fixture {
    QString path;
    // The same path, converted once in main, so that the wc and getline timings do not include a
    // conversion.
    std::string pathStd;
    std::optional<QifLines> lines;     // as read, for the census and the repair
    std::optional<QifLines> repaired;  // after the repair, for the detection alone

    // Reads at the first call and returns the same lines afterwards. They are const because later
    // users rely on finding them as they were read.
    const QifLines& readOnce() {
        if (!lines) lines = readLines(path);
        return *lines;
    }
    const QifLines& repairedOnce() {
        if (!repaired) {
            // A second reading of the file instead of a repair of `lines`, which must stay
            // unrepaired for the census.
            repaired = readLines(path);
            fixmsy2kdates(*repaired);
        }
        return *repaired;
    }
    // The lines read again, for a repair that changes them; reading is not timed with it.
    QifLines freshCopy() { return readLines(path); }
};

// Global because the benchmark functions capture nothing and run only later, inside
// RunSpecifiedBenchmarks. main must set both paths before that.
Fixture fixture;

// The names registered here are the keys printReport looks up. A name changed in one place only
// would show up there as "not run".
void registerBenchmarks() {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        // Real time, because wc works in another process and this process's CPU time would leave
        // that work out. Every step uses the same clock, so the ratios to wc compare like with
        // like.
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    timed(benchmark::RegisterBenchmark("a_wc_l", [](benchmark::State& state) {
        for (auto _ : state) {
            // The time covers starting the process and waiting for it, not just the counting.
            if (runWc(fixture.pathStd) != 0) {
                state.SkipWithError("wc -l failed");
                break;
            }
        }
    }));
    timed(benchmark::RegisterBenchmark("b_getline_loop", [](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(getlineLoop(fixture.pathStd));
    }));
    timed(benchmark::RegisterBenchmark("c_QifLines_readFile", [](benchmark::State& state) {
        for (auto _ : state) {
            // Calls readFile directly instead of readLines, so a failure marks this one benchmark
            // as failed and does not end the program. The result goes out of scope inside the
            // loop, so freeing it is timed as well.
            QifLines::ReadResult read = QifLines::readFile(fixture.path, ReadLimit);
            if (!read.lines) {
                state.SkipWithError(qPrintable(read.error));
                break;
            }
            benchmark::DoNotOptimize(read);
        }
    }));
    timed(benchmark::RegisterBenchmark("d_takeHeaderCensus", [](benchmark::State& state) {
        // Fetched before the loop, where nothing is timed. The census gets const lines, so one
        // reading serves every iteration.
        const QifLines& lines = fixture.readOnce();
        for (auto _ : state) {
            HeaderCensus census = takeHeaderCensus(lines);
            benchmark::DoNotOptimize(census);
        }
    }));
    timed(benchmark::RegisterBenchmark("e1_fixmsy2kdates", [](benchmark::State& state) {
        for (auto _ : state) {
            // Each iteration needs unrepaired lines; a second pass over the same ones would find
            // them already repaired and time different work.
            state.PauseTiming();
            QifLines lines = fixture.freshCopy();
            state.ResumeTiming();
            fixmsy2kdates(lines);
            benchmark::DoNotOptimize(lines);
            state.PauseTiming();  // the copy is freed outside the timing too
            lines = QifLines();
            state.ResumeTiming();
        }
    }));
    timed(benchmark::RegisterBenchmark("e2_getdateformat", [](benchmark::State& state) {
        // Detection alone, on lines that were repaired outside the timing.
        const QifLines& lines = fixture.repairedOnce();
        for (auto _ : state) {
            auto finding = getdateformat(lines);
            benchmark::DoNotOptimize(finding);
        }
    }));
    timed(benchmark::RegisterBenchmark("e_dates", [](benchmark::State& state) {
        // Repair and detection timed as one step, the form used for the sum of c, d and e in the
        // report.
        for (auto _ : state) {
            state.PauseTiming();
            QifLines lines = fixture.freshCopy();
            state.ResumeTiming();
            settleDates(lines);
            state.PauseTiming();
            lines = QifLines();
            state.ResumeTiming();
        }
    }));
    timed(benchmark::RegisterBenchmark("f_intake_chain", [](benchmark::State& state) {
        for (auto _ : state) intakeChain(fixture.path);
    }));
}

// Keeps each step's mean real time while the console shows the usual table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // The library's colour flag acts on its own default reporter, so the choice made by wantsColor
    // has to be passed in here.
    explicit CollectingReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Timing& t = timings_[run.run_name.function_name];
            if (run.error_occurred) {
                t.error = run.error_message;
                continue;
            }
            const double ms =
                run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") t.mean = ms;
                continue;
            }
            t.sum += ms;
            ++t.count;
        }
    }
    // Mean milliseconds of a step; nullopt when it did not run or failed.
    std::optional<double> ms(const std::string& name) const {
        const auto it = timings_.find(name);
        if (it == timings_.end() || !it->second.error.empty()) return std::nullopt;
        if (it->second.mean) return it->second.mean;
        if (it->second.count == 0) return std::nullopt;
        return it->second.sum / it->second.count;
    }
    std::string error(const std::string& name) const {
        const auto it = timings_.find(name);
        return it == timings_.end() ? std::string() : it->second.error;
    }

private:
    struct Timing {
        double sum = 0;
        int count = 0;
        std::optional<double> mean;
        std::string error;
    };
    std::map<std::string, Timing> timings_;
};

// ---- The report ----

// Colour on a terminal unless --benchmark_color says otherwise, as the library's own reporter.
bool wantsColor(int argc, char** argv) {
    // The first value it recognizes decides. Any other, such as "auto", falls through to the
    // terminal test.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--benchmark_color=")) {
            const std::string v = arg.substr(std::strlen("--benchmark_color="));
            if (v == "false" || v == "no" || v == "0") return false;
            if (v == "true" || v == "yes" || v == "1") return true;
        }
    }
    return isatty(STDOUT_FILENO);
}

double mb(double bytes) { return bytes / (1024.0 * 1024.0); }
double kbToMb(long kb) { return kb / 1024.0; }

std::string withThousands(qint64 n) {
    std::string s = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), 1, ',');
    return s;
}

void printTimeRow(const CollectingReporter& r, const char* label, const std::string& name,
                  std::optional<double> wc, const char* memory) {
    const auto ms = r.ms(name);
    if (!ms) {
        const std::string e = r.error(name);
        std::printf("  %-38s %12s   %s\n", label, e.empty() ? "not run" : "FAILED", e.c_str());
        return;
    }
    if (wc && *wc > 0)
        std::printf("  %-38s %12.1f %9.1fx   %s\n", label, *ms, *ms / *wc, memory);
    else
        std::printf("  %-38s %12.1f %10s   %s\n", label, *ms, "", memory);
}

std::string memoryText(const MemoryFigures& m) {
    if (!m.ok) return "memory: not measured";
    char text[96];
    if (m.peakReset)
        std::snprintf(text, sizeof text, "own peak %7.1f MiB (process %7.1f MiB)", kbToMb(ownPeakKb(m)),
                      kbToMb(m.peakKb));
    else
        std::snprintf(text, sizeof text, "process peak %7.1f MiB", kbToMb(m.peakKb));
    return text;
}

void verdict(const char* what, double value, double target) {
    std::printf("  %-38s %8.2fx  target within %.0fx: %s\n", what, value, target,
                value <= target ? "met" : "MISSED");
}

void printReport(const Config& config, const BenchFile& file, const CollectingReporter& r,
                 const std::optional<MemoryReport>& memory) {
    const GeneratedFileSummary& s = file.summary;
    std::printf("\nIntake of a generated Quicken file\n");
    std::printf("  %s transactions (%s split, %s with a transfer, %s with a class)\n",
                withThousands(s.transactions).c_str(), withThousands(s.splitTransactions).c_str(),
                withThousands(s.transfers).c_str(), withThousands(s.classedTransactions).c_str());
    std::printf("  %s lines, %s bytes (%.1f MiB), dates %s, lines ending %s%s, seed %llu\n\n",
                withThousands(s.lines).c_str(), withThousands(s.bytes).c_str(),
                mb(static_cast<double>(s.bytes)), qPrintable(dateLayoutName(config.generator.dateLayout)),
                config.generator.crlf ? "CR LF" : "LF",
                config.generator.windows1252Text ? ", Windows-1252 payees" : "",
                static_cast<unsigned long long>(config.generator.seed));

    const MemoryReport none;
    const MemoryReport& m = memory ? *memory : none;
    const auto wc = r.ms("a_wc_l");
    std::printf("  %-38s %12s %10s\n", "step", "time (ms)", "x wc -l");
    printTimeRow(r, "(a) wc -l", "a_wc_l", wc, "");
    printTimeRow(r, "(b) getline loop", "b_getline_loop", wc, memoryText(m.getline).c_str());
    printTimeRow(r, "(c) QifLines::readFile", "c_QifLines_readFile", wc, memoryText(m.readFile).c_str());
    printTimeRow(r, "(d) takeHeaderCensus", "d_takeHeaderCensus", wc, memoryText(m.census).c_str());
    printTimeRow(r, "(e) fixmsy2kdates", "e1_fixmsy2kdates", wc, "");
    printTimeRow(r, "(e) getdateformat", "e2_getdateformat", wc, "");
    printTimeRow(r, "(e) fixmsy2kdates + getdateformat", "e_dates", wc, memoryText(m.dates).c_str());
    printTimeRow(r, "(f) total c+d+e, run as one chain", "f_intake_chain", wc, "");

    const auto c = r.ms("c_QifLines_readFile"), d = r.ms("d_takeHeaderCensus"), e = r.ms("e_dates");
    if (c && d && e) std::printf("  %-38s %12.1f\n", "    sum of c, d and e timed apart", *c + *d + *e);

    if (memory && m.chain.ok) {
        std::printf("\n  process peak after intake (c)          %8.1f MiB\n", kbToMb(m.chain.intakePeakKb));
        std::printf(
            "  process peak after the chain (c+d+e)   %8.1f MiB  (of which %.1f MiB before the file was "
            "read)\n",
            kbToMb(m.chain.peakKb), kbToMb(m.chain.startKb));
    }

    std::printf("\nTargets\n");
    const auto total = r.ms("f_intake_chain");
    if (total && wc && *wc > 0)
        verdict("total time / wc -l time", *total / *wc, TargetTimeOverWc);
    else
        std::printf("  total time / wc -l time: not measured\n");
    if (memory && m.chain.ok && s.bytes > 0)
        verdict("peak memory / file size", kbToMb(m.chain.peakKb) / mb(static_cast<double>(s.bytes)),
                TargetPeakOverFileSize);
    else
        std::printf("  peak memory / file size: not measured\n");
    // On a small file the process's own start size outweighs the data; this shows the data alone.
    if (memory && m.chain.ok && s.bytes > 0)
        std::printf("  %-38s %8.2fx  (for information: growth past the start size)\n",
                    "peak growth / file size",
                    kbToMb(m.chain.peakKb - m.chain.startKb) / mb(static_cast<double>(s.bytes)));
}

BenchFile generateFile(const Config& config, const QTemporaryDir& dir) {
    BenchFile file;
    file.path = dir.filePath(QStringLiteral("bench_%1.qif").arg(config.transactions));
    QElapsedTimer timer;
    timer.start();
    const WriteResult written = writeQuickenFile(config.generator, file.path);
    if (!written.ok) {
        std::fprintf(stderr, "intake_bench: %s\n", qPrintable(written.error));
        // exit() does not run the destructor of main's temporary folder, so main calls
        // removeOnExit before it calls this.
        std::exit(1);
    }
    file.summary = written.summary;
    std::printf("Generated %s (%.1f MiB, %s lines) in %.1f s\n", qPrintable(file.path),
                mb(static_cast<double>(file.summary.bytes)), withThousands(file.summary.lines).c_str(),
                timer.elapsed() / 1000.0);
    return file;
}

// A step that fails ends the program with exit(); the file of a hundred megabytes must not stay
// behind in the temporary folder then. Forked children leave the folder alone.
void removeOnExit(const QString& folder) {
    // Static because an atexit handler takes no arguments and can capture nothing. The path is
    // constructed before the handler is registered, so it is destroyed only after the handler has
    // run.
    static QString path;
    static pid_t owner = 0;
    path = folder;
    // A forked child inherits the handler. If its read fails and it calls exit(), the differing
    // process id keeps it from deleting the file the parent still needs.
    owner = getpid();
    std::atexit([] {
        if (getpid() == owner) QDir(path).removeRecursively();
    });
}

// The intake must see every line of the file, or the comparison with wc -l means nothing.
void checkLineCount(const BenchFile& file) {
    // Also loads the lines that the census benchmark uses later. A mismatch only prints a warning;
    // the timings still go ahead.
    const QifLines& lines = fixture.readOnce();
    if (lines.rowCount() != file.summary.lines)
        std::fprintf(stderr, "intake_bench: warning: the intake read %d rows, the file has %lld lines\n",
                     lines.rowCount(), static_cast<long long>(file.summary.lines));
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Config> config = takeOwnFlags(argc, argv);
    if (!config) return 2;
    const bool color = wantsColor(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "intake_bench: cannot create a temporary folder: %s\n",
                     qPrintable(dir.errorString()));
        return 1;
    }
    removeOnExit(dir.path());
    const BenchFile file = generateFile(*config, dir);
    fixture.path = file.path;
    fixture.pathStd = file.path.toStdString();

    std::optional<MemoryReport> memory;
    if (config->measureMemory) {
        std::printf("Measuring peak memory, one child process per step...\n");
        memory = measureMemory(file.path);
    }
    checkLineCount(file);

    registerBenchmarks();
    CollectingReporter reporter(color);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printReport(*config, file, reporter, memory);
    benchmark::Shutdown();
    return 0;
}
