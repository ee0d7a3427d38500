#pragma once

// How far a reading of the file's lines went: the last row read, so that the caller's scan of
// the headers goes on after it, and whether a name or code too long for its table stopped it
// there (its message shown and its error-log row written), which stops the step at once.
struct LinesRead {
    int lastRow = 0;
    bool fatal = false;
};
