#pragma once

// How a reference-data scan ended. The caller decides what to show from it:
// Clean   - finished without a logged error;
// Errors  - finished, but rows were logged in the error log;
// Stopped - stopped at once by the 32-character rule (CATX32 logged);
// Aborted - linking could not be done; an "Error Code" message has been shown.
enum class ScanOutcome { Clean, Errors, Stopped, Aborted };

// A scan's outcome with the new rows it staged (zero unless it finished Clean).
struct ScanResult {
    ScanOutcome outcome = ScanOutcome::Clean;
    int newCategories = 0;
    int newClasses = 0;
};
