#include "core/terminal_text.h"

namespace {

bool keptAsItIs(char16_t c) { return c == u'\n' || c == u'\t'; }

bool isControl(char16_t c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0); }

void appendVisible(QString& out, char16_t c) {
    if (c < 0x20) {
        out += QLatin1Char('^');
        out += QChar(static_cast<char16_t>(c + 0x40));
    } else if (c == 0x7f) {
        out += QLatin1String("^?");
    } else {
        out += QStringLiteral("\\x%1").arg(static_cast<int>(c), 2, 16, QLatin1Char('0'));
    }
}

}  // namespace

QString terminalText(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && !(isControl(text[first].unicode()) && !keptAsItIs(text[first].unicode())))
        ++first;
    if (first == text.size()) return text;
    QString out = text.left(first);
    out.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isControl(c) && !keptAsItIs(c))
            appendVisible(out, c);
        else
            out += text[i];
    }
    return out;
}

QByteArray terminalUtf8(const QString& text) { return terminalText(text).toUtf8(); }
