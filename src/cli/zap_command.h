#pragma once

struct Host;

struct ZapOptions {
    bool yes = false;   // answer Yes to the warning and to the confirmation
    bool json = false;  // the outcome as one JSON object
};

// Clears all data of the data folder the way "ZAP" of the main screen does: the administrator
// check, the warning and the confirmation (each a Yes/No question here), the safety copy, the
// emptying and the same messages. Returns the exit code: 0 zapped, 1 refused or cancelled,
// 3 unexpected error.
int runZapCommand(Host& host, const ZapOptions& options);
