#pragma once

#include <QString>
#include <optional>

struct Host;

// The help text of a call code in messages, in the other language or in English (a text not
// translated yet is given in English); nothing when messages has no such code.
std::optional<QString> helpText(const QString& programFolder, const QString& callcode, bool otherLanguage);

// The text of a help balloon in the language in force (PA_altlang), or "Help message not found".
QString balloonText(const Host& host, const QString& callcode);
