#pragma once

struct Host;
struct SuiteRequest;

// bs419 suite rate FROM TO: prints the rate the currency-conversion service gives.
// Returns the exit code: 0 done, 1 no rate.
int runSuiteRate(const Host& host, const SuiteRequest& options);
