#pragma once

#include <QString>
#include <memory>
#include <optional>

class Database;

// One row of messages: a help text by call code, in English and in the other language.
struct StoredMessage {
    QString callcode;
    int altlangno = 0;
    QString mesage;   // English
    QString omesage;  // the other language
};

// The suite's message store in the program folder: the tables messages and language, open for
// as long as the store lives, as a screen opens them and closes them again.
class MessageStore {
public:
    explicit MessageStore(const QString& programFolder);
    ~MessageStore();
    MessageStore(const MessageStore&) = delete;
    MessageStore& operator=(const MessageStore&) = delete;

    bool isEmpty();
    // The altlangno of the first message in call-code order; nothing when there is none.
    std::optional<int> firstAltlangno();
    // The pendingmsg of the language, when language holds it.
    std::optional<QString> pendingmsg(int altlangno);
    std::optional<StoredMessage> find(const QString& callcode);
    // A message with empty texts, for a maintainer to write.
    void add(const QString& callcode, int altlangno);

    // The table language.
    bool hasLanguages();
    void addLanguage(int altlangno, const QString& pendingmsg);

private:
    std::unique_ptr<Database> db_;
};
