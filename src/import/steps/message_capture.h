#pragma once

#include <vector>

#include "core/dialogs.h"

class ImportRun;

// While it lives, the messages the engine shows through the session's dialogs are kept in
// `messages` instead, in order; questions, progress and windows still reach the person at
// once. A step that ends by an exception shows what it kept before the exception goes on,
// so that nothing said before the failure is lost.
class MessageCapture : public Dialogs {
public:
    MessageCapture(ImportRun& session, std::vector<Message>& messages);
    ~MessageCapture() override;
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    void message(const Message& m) override { messages_.push_back(m); }
    bool ask(const Message& m) override { return real_.ask(m); }
    std::optional<QString> chooseFile(const QString& folder, const QString& pattern) override {
        return real_.chooseFile(folder, pattern);
    }
    void browse(const BrowseTable& table) override { real_.browse(table); }
    void wait(const QString& text, int ms) override { real_.wait(text, ms); }
    void progress(const QString& text, qint64 done, qint64 total) override {
        real_.progress(text, done, total);
    }
    std::optional<QString> chooseFolder(const QString& folder, const QString& title,
                                        const QString& prompt) override {
        return real_.chooseFolder(folder, title, prompt);
    }
    bool print(const QString& title, const QString& text) override { return real_.print(title, text); }
    bool openLink(const QUrl& link) override { return real_.openLink(link); }

private:
    ImportRun& session_;
    Dialogs& real_;
    std::vector<Message>& messages_;
    int exceptionsAtStart_;
};
