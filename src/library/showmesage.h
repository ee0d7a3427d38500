#pragma once

#include <QString>

class Dialogs;
struct Host;

// showmesage: a message box with the question icon and OK. While PA_altlang is on, the title
// and the text are those of their call codes' other-language texts where the message store
// has them; a delay above 0 closes the box by itself after that many milliseconds.
void showmesage(const Host& host, Dialogs& dialogs, const QString& title, const QString& text,
                const QString& titleCode, const QString& textCode, int delayMs);
