#include "cli/arguments.h"

Arguments Arguments::decode(int argc, char** argv) {
    Arguments a;
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QString::fromLocal8Bit(bytes);
        a.texts << text;
        // Encoding the text again gives other bytes when the decoding replaced something.
        if (text.toLocal8Bit() != bytes) a.undecodable.insert(text, bytes);
    }
    return a;
}

std::optional<QByteArray> Arguments::undecodableBytes(const QString& value) const {
    if (const auto found = undecodable.constFind(value); found != undecodable.cend()) return *found;
    // For "--home=DIR" the key is the whole argument: the part after its first '=' is compared,
    // and the raw bytes are cut at their own first '='.
    for (auto it = undecodable.cbegin(); it != undecodable.cend(); ++it) {
        const qsizetype equals = it.key().indexOf(QLatin1Char('='));
        if (it.key().startsWith(QLatin1String("--")) && equals > 0 && it.key().mid(equals + 1) == value)
            return it->mid(it->indexOf('=') + 1);
    }
    return std::nullopt;
}

QString escapedBytes(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += QLatin1Char(c);
        else
            out +=
                QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}
