#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The table flags of the program folder: the pictures of the language flags by number, each
// the bytes of a picture file. Opened for each call and closed again.
class FlagStore {
public:
    explicit FlagStore(QString programFolder) : folder_(std::move(programFolder)) {}

    // The picture of the flag; nothing when the table has no such flag.
    std::optional<QByteArray> picture(int flagno) const;
    bool isEmpty() const;
    void add(int flagno, const QByteArray& picture) const;

private:
    QString folder_;
};
