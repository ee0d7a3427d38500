#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

#include "core/dialogs.h"

// The Dialogs of the command line: every message goes to standard error with its title;
// a question is answered Yes with --yes, asked on the terminal when standard input is one,
// and answered No otherwise.
class ConsoleDialogs : public Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
    };

    explicit ConsoleDialogs(bool answerYes = false, std::FILE* out = stderr);

    // The file the next open-file dialog "chooses".
    void setNextFile(const QString& path) { nextFile_ = path; }

    void message(const Message& m) override;
    bool ask(const Message& m) override;
    std::optional<QString> chooseFile(const QString& folder, const QString& pattern) override;
    void browse(const BrowseTable& table) override;
    void wait(const QString& text, int ms) override;
    void progress(const QString& text, qint64 done, qint64 total) override;
    // Without a display there is no folder dialog, printer or link handler to offer: each says
    // so and gives nothing.
    std::optional<QString> chooseFolder(const QString& folder, const QString& title,
                                        const QString& prompt) override;
    bool print(const QString& title, const QString& text) override;
    bool openLink(const QUrl& link) override;

    // Everything shown so far, for the summary.
    const std::vector<Shown>& shown() const { return shown_; }

private:
    void show(const QString& title, const QString& text);

    bool answerYes_;
    std::FILE* out_;
    std::optional<QString> nextFile_;
    std::vector<Shown> shown_;
    int lastPercent_ = -1;
};
