#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class Database;

// The table flags of the program folder: the pictures of the language flags by number, each
// the bytes of a picture file. Opened for each call and closed again, or on a connection the
// caller holds (and in its transaction, when one is open).
class FlagStore {
public:
    explicit FlagStore(QString programFolder) : folder_(std::move(programFolder)) {}
    explicit FlagStore(Database& db) : db_(&db) {}

    // The picture of the flag; nothing when the table has no such flag.
    std::optional<QByteArray> picture(int flagno) const;
    bool isEmpty() const;
    void add(int flagno, const QByteArray& picture) const;

private:
    // The caller's connection, else one opened into `opened` for the call.
    Database& database(std::unique_ptr<Database>& opened) const;

    QString folder_;
    Database* db_ = nullptr;
};
