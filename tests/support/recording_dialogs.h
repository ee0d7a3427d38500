#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "core/dialogs.h"

// Answers the screen models from a script and keeps everything they showed, for assertions.
class RecordingDialogs : public Dialogs {
public:
    struct Asked {
        Message message;
        bool answer;
    };

    std::vector<Message> messages;  // every message() call, in order
    std::vector<Asked> questions;   // every ask() call with the answer given
    std::vector<BrowseTable> browsed;
    QStringList waits;
    QList<int> waitTimes;           // the ms of each wait(), 0 for one shown without waiting
    QStringList fileDialogFolders;  // the folder each chooseFile() opened in
    QStringList fileDialogPatterns;

    struct Progress {
        QString text;
        qint64 done;
        qint64 total;
    };
    std::vector<Progress> progressShown;

    struct Printed {
        QString title;
        QString text;
    };
    std::vector<Printed> printed;
    std::vector<QUrl> links;    // every openLink() call
    QStringList folderDialogs;  // the folder, title and prompt of each chooseFolder(), joined by " | "

    std::deque<bool> answers;                    // next answers to ask(); No when empty
    std::deque<std::optional<QString>> files;    // next answers to chooseFile(); cancel when empty
    std::deque<std::optional<QString>> folders;  // next answers to chooseFolder(); cancel when empty
    bool linksOpen = true;                       // what openLink() answers

    void message(const Message& m) override { messages.push_back(m); }
    bool ask(const Message& m) override {
        bool a = false;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        questions.push_back({m, a});
        return a;
    }
    std::optional<QString> chooseFile(const QString& folder, const QString& pattern) override {
        fileDialogFolders << folder;
        fileDialogPatterns << pattern;
        if (files.empty()) return std::nullopt;
        const bool chosen = files.front().has_value();
        const QString path = chosen ? *files.front() : QString();
        files.pop_front();
        if (!chosen) return std::nullopt;
        return path;
    }
    void browse(const BrowseTable& t) override { browsed.push_back(t); }
    void wait(const QString& text, int ms) override {
        waits << text;
        waitTimes << ms;
    }
    void progress(const QString& text, qint64 done, qint64 total) override {
        progressShown.push_back({text, done, total});
    }
    std::optional<QString> chooseFolder(const QString& folder, const QString& title,
                                        const QString& prompt) override {
        folderDialogs << QStringList{folder, title, prompt}.join(QLatin1String(" | "));
        if (folders.empty()) return std::nullopt;
        const std::optional<QString> chosen = folders.front();
        folders.pop_front();
        return chosen;
    }
    bool print(const QString& title, const QString& text) override {
        printed.push_back({title, text});
        return true;
    }
    bool openLink(const QUrl& link) override {
        links.push_back(link);
        return linksOpen;
    }

    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages) out << m.text;
        return out;
    }
    const Message& last() const { return messages.back(); }
    void clear() {
        messages.clear();
        questions.clear();
        browsed.clear();
        waits.clear();
        waitTimes.clear();
        printed.clear();
        links.clear();
    }
};
