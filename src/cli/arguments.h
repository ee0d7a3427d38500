#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The program's arguments as text, decoded from the system's 8-bit encoding. An argument whose
// bytes are not valid text in that encoding keeps its bytes beside the text it decoded to, so
// that a name made of it is refused instead of being turned into another name.
struct Arguments {
    QStringList texts;                       // the program name first, as argv has it
    QHash<QString, QByteArray> undecodable;  // decoded text -> the bytes it came from

    static Arguments decode(int argc, char** argv);

    // The bytes of `value` when it came from an argument that is not valid text, on its own
    // ("DIR") or as the value of an option ("--home=DIR").
    std::optional<QByteArray> undecodableBytes(const QString& value) const;
};

// Bytes for a message: printable ASCII as it is, every other byte as \xHH.
QString escapedBytes(const QByteArray& bytes);
