#pragma once

#include <QString>

class Dialogs;
struct Host;

// The text shown for a call code the message store lacks.
const QString& messagePlaceholder();

// A help message as the screens that show one read it: both texts (the placeholder for a call
// code without a message), and whether a maintainer may edit it.
struct MessageToShow {
    QString emesage;
    QString omesage;
    bool found = false;
    bool editingAllowed = false;  // messages names a language that language holds
    int altlangno = 0;
    QString pendingmsg;  // the language's text for a message not translated yet
};

// Reads the message of the call code. The language is that of the first message in call-code
// order: an empty store or a language it does not hold is said and forbids editing. A
// maintainer (meridoguy, editing allowed) gets an empty message of the call code to write.
MessageToShow readMessageToShow(const Host& host, Dialogs& dialogs, const QString& callcode);
