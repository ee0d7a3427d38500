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
    QString descript;

    // The text in the other language or in English. A message not translated yet has no
    // other-language text: it is shown in English rather than as nothing.
    const QString& textIn(bool otherLanguage) const {
        return otherLanguage && !omesage.trimmed().isEmpty() ? omesage : mesage;
    }
};

// The suite's message store in the program folder: the tables messages and language, open for
// as long as the store lives, as a screen opens them and closes them again.
class MessageStore {
public:
    explicit MessageStore(const QString& programFolder);
    // Only reads: the texts of a program folder the user may not write.
    struct Reading {};
    MessageStore(const QString& programFolder, Reading);
    // On a connection the caller holds, inside its transaction when one is open.
    explicit MessageStore(Database& db);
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
    // A whole message, as the program's own help texts bring it.
    void add(const StoredMessage& message);
    // Writes both texts of the message of that call code; false when there is none.
    bool storeTexts(const QString& callcode, const QString& mesage, const QString& omesage);

    Database& database() { return *db_; }

    // The table language.
    bool hasLanguages();
    void addLanguage(int altlangno, const QString& pendingmsg);

private:
    std::unique_ptr<Database> own_;  // the store's own connection, when it opened one
    Database* db_;
};
