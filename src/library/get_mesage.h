#pragma once

#include <QString>

struct Host;

// The text of the suite's message of that call code in the language in force: the
// other-language text while PA_altlang is on, the English one when the message has no
// other-language text yet; "?????" when the message store lacks the code.
QString GetMesage(const Host& host, const QString& callcode);
