#pragma once

#include <QList>
#include <QString>
#include <utility>

struct Host;

// The languages of bs419 help CODE --lang: English, or the other language of the message store.
const QList<std::pair<QString, bool>>& languageChoices();

// bs419 help CODE: prints the help message of a call code (a text not translated yet in
// English). Returns the exit code; a code without a message is a usage error.
int runHelpMessage(Host& host, const QString& callcode, bool otherLanguage);

// bs419 guide CODE: prints the address of the page a User Guide code opens in the guide that
// puUserGuid names, or says why it opens none.
int runGuideCommand(Host& host, const QString& code);
