#pragma once

#include <QByteArray>
#include <QString>

// Text for a terminal. What a file or a table holds may carry control characters that a
// terminal obeys (an escape sequence sets its title, plants a hidden link, clears the screen):
// they are shown instead, C0 ones and DEL in caret notation (ESC as "^[", DEL as "^?"), C1 ones
// as "\x9b". Line ends and tabs stay, as the layout of the output needs them.
QString terminalText(const QString& text);

// The same as UTF-8, ready for a stream.
QByteArray terminalUtf8(const QString& text);
