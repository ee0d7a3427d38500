#pragma once

struct Host;
struct SuiteOptions;

// bs419 suite tabfile FILE: rewrites FILE tab-delimited and prints the blocks replaced.
// Returns the exit code: 0 done, 1 refused.
int runSuiteTabfile(Host& host, const SuiteOptions& options);
