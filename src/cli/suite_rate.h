#pragma once

struct Host;
struct SuiteOptions;

// bs419 suite rate FROM TO: prints the rate the currency-conversion service gives.
// Returns the exit code: 0 done, 1 no rate.
int runSuiteRate(Host& host, const SuiteOptions& options);
