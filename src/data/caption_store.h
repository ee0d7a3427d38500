#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Database;

// One row of captions: a control's caption in English and in the other language.
struct CaptionRecord {
    QString formcd;     // screen name
    QString dadname;    // parent path
    QString labelname;  // control name
    QString ecaption;
    QString ocaption;      // empty: no translation
    bool canvary = false;  // the program changes this caption at run time
    int altlangno = 0;
};

// The table captions of the program folder, open for as long as the store lives. Keys compare
// without regard to letter case, as the upper-cased key of the index fcdxlna does.
class CaptionStore {
public:
    explicit CaptionStore(const QString& programFolder);
    // On a connection the caller holds, inside its transaction when one is open.
    explicit CaptionStore(Database& db);
    ~CaptionStore();
    CaptionStore(const CaptionStore&) = delete;
    CaptionStore& operator=(const CaptionStore&) = delete;

    // The first record of the key's three parts, each given as the key holds it (cut to its
    // width, trailing blanks dropped).
    std::optional<CaptionRecord> find(const QString& formcd, const QString& dadname,
                                      const QString& labelname);
    bool isEmpty();
    // Adds the records in one transaction.
    void add(const std::vector<CaptionRecord>& records);

private:
    std::unique_ptr<Database> own_;  // the store's own connection, when it opened one
    Database* db_;
};
