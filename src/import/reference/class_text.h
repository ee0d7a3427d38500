#pragma once

#include <QString>

class Log;

// The class-text rule (makeclas1) for a class text found in a transaction: a "|" after the
// first character ends the class (what follows is a description some programs append), and a
// class holds at most 32 characters.
//
// Returns the cleaned class text. With logMessages on, each change that loses text is written to msglog,
// dated with dateText: "Pipe" when a "|" that is not the last character cut the text, "Class desc" when the
// text was cut to 32 characters. The category derivation logs, the transaction parser does not.
QString makeclas1(const QString& classText, Log& msglog, bool logMessages, const QString& dateText);
