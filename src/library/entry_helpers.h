#pragma once

#include <QString>
#include <QVariantHash>

// The host-wide entry variables of the transaction-entry screens: one per field of trans
// (except LODGNO) and of expelts, each holding its field's blank value, and chgs (false).
// A field both tables have is one variable.
QVariantHash setpubvars();

// The timer of a screen that presses its Enter button as soon as it can.
struct EntryTimer {
    QString timercode;  // what the timer does when it fires
    int intervalMs = 0;
    bool running = false;
};

// Sets the timer of the entry screen BS421S03 to press its Enter button after 100 ms.
void ENTR421S03(EntryTimer& timer);
