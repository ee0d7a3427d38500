#include "cli/console_dialogs.h"
#include "core/terminal_text.h"

#include <unistd.h>

#include <QTextStream>
#include <iostream>
#include <string>

ConsoleDialogs::ConsoleDialogs(bool answerYes, std::FILE* out) : answerYes_(answerYes), out_(out) {}

void ConsoleDialogs::show(const QString& title, const QString& text) {
    shown_.push_back({title, text});
    QString indented = text;
    indented.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    std::fprintf(out_, "%s: %s\n", terminalUtf8(title).constData(), terminalUtf8(indented).constData());
    std::fflush(out_);
}

void ConsoleDialogs::message(const Message& m) { show(m.title, m.text); }

bool ConsoleDialogs::ask(const Message& m) {
    show(m.title, m.text);
    if (answerYes_) {
        std::fprintf(out_, "    -> Yes (--yes)\n");
        return true;
    }
    // Without this test a run fed from a pipe or file would take its next input line as the
    // answer.
    if (!isatty(STDIN_FILENO)) {
        std::fprintf(out_, "    -> No (no terminal to ask; use --yes)\n");
        return false;
    }
    std::fprintf(out_, "    [y/N] ");
    std::fflush(out_);
    std::string answer;
    std::getline(std::cin, answer);
    // An empty line or end of input leaves the answer empty, which counts as No.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

std::optional<QString> ConsoleDialogs::chooseFile(const QString&, const QString&) {
    auto file = nextFile_;
    // The path serves one call; a second call without setNextFile() returns nullopt, as a
    // cancelled dialog would.
    nextFile_.reset();
    return file;
}

void ConsoleDialogs::browse(const BrowseTable& table) {
    std::fprintf(out_, "%s (%d rows)\n", terminalUtf8(table.title).constData(), table.rowCount);
    std::fprintf(out_, "  %s\n", terminalUtf8(table.columns.join(QLatin1String(" | "))).constData());
    for (int r = 0; r < table.rowCount; ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns.size(); ++c) cells << table.cell(r, c).trimmed();
        std::fprintf(out_, "  %s\n", terminalUtf8(cells.join(QLatin1String(" | "))).constData());
    }
}

void ConsoleDialogs::wait(const QString& text, int) { show(QStringLiteral("Wait"), text); }

// A progress line is only for a person watching a terminal; a log file gets the messages alone.
void ConsoleDialogs::progress(const QString& text, qint64 done, qint64 total) {
    if (!isatty(fileno(out_)) || total <= 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_ && done < total) return;
    lastPercent_ = percent;
    std::fprintf(out_, "\r%s: %lld of %lld (%d%%)", terminalUtf8(text).constData(),
                 static_cast<long long>(done), static_cast<long long>(total), percent);
    if (done >= total) {
        std::fprintf(out_, "\n");
        lastPercent_ = -1;
    }
    std::fflush(out_);
}

std::optional<QString> ConsoleDialogs::chooseFolder(const QString&, const QString& title, const QString&) {
    show(title, QStringLiteral("No folder dialog on the command line"));
    return std::nullopt;
}

bool ConsoleDialogs::print(const QString& title, const QString&) {
    show(title, QStringLiteral("No printing on the command line"));
    return false;
}

bool ConsoleDialogs::openLink(const QUrl& link) {
    show(QStringLiteral("Link"), QStringLiteral("Not opened on the command line: ") + link.toString());
    return false;
}
