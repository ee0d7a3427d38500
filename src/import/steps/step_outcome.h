#pragma once

#include <vector>

#include "core/dialogs.h"

// How a step of the run ended. Refused: a check said no before anything was staged or
// written; Failed: the step ran and stopped on what it found (errors logged, a file that
// cannot be read).
enum class StepResult { Done, Refused, Failed };

// What every step hands back to the screen or the command line that ran it: the messages to
// show, in order, and the log rows the step wrote. The caller decides which controls change.
struct StepOutcome {
    StepResult result = StepResult::Done;
    std::vector<Message> messages;
    int errorRowsLogged = 0;    // rows the step added to the error log (wkerrlog)
    int messageRowsLogged = 0;  // rows the step added to the message log (msglog)
    // The step stopped at once on a name or code too long for its table.
    bool fatalErr = false;

    bool done() const { return result == StepResult::Done; }
    void refuse(const Message& m) {
        result = StepResult::Refused;
        messages.push_back(m);
    }
    void fail(const Message& m) {
        result = StepResult::Failed;
        messages.push_back(m);
    }
};

// Shows the outcome's messages one after the other.
inline void showMessages(Dialogs& dialogs, const StepOutcome& outcome) {
    for (const Message& m : outcome.messages) dialogs.message(m);
}
