#pragma once

struct Host;
struct SuiteRequest;

// bs419 suite menu: prints the suite's menu bar, heading by heading, as the bar shows it.
// Returns the exit code: 0 done, 3 the program folder's database cannot be opened.
int runSuiteMenu(const Host& host, const SuiteRequest& options);
