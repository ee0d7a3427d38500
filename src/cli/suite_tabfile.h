#pragma once

struct Host;
struct SuiteRequest;

// bs419 suite tabfile FILE: rewrites FILE tab-delimited and prints the blocks replaced.
// Returns the exit code: 0 done, 1 refused.
int runSuiteTabfile(const Host& host, const SuiteRequest& options);
