#pragma once

#include <QString>

struct Host;

// The text of the suite's message of that call code in the language in force (the
// other-language text while PA_altlang is on), or "?????" when the message store lacks it.
QString GetMesage(const Host& host, const QString& callcode);
