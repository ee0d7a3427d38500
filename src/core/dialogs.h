#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <optional>

// The icon kinds of a message box. Question is the question mark with OK, the most common
// kind, also used for plain information.
enum class Icon { Question, Information, Exclamation };

struct Message {
    QString title;
    QString text;  // lines joined by "\n"
    Icon icon = Icon::Question;
    int autoCloseMs = 0;  // 0: stays until the person closes it
};

// The two messages most checks give: a "Warning" with the question mark, and "Information"
// (with its own icon unless the check asks for the question mark).
inline Message warning(const QString& text) { return {QStringLiteral("Warning"), text, Icon::Question}; }
inline Message information(const QString& text, Icon icon = Icon::Information) {
    return {QStringLiteral("Information"), text, icon};
}

// A read-only view of a table for the browse window: no editing, adding or deleting.
struct BrowseTable {
    QString title;
    QStringList columns;
    int rowCount = 0;
    std::function<QString(int row, int column)> cell;
    int currentRow = 0;   // the row the window opens on; rowCount means past the last row
    int columnChars = 0;  // characters a column shows at a time (0: no limit)
    // Set, the window lets the person edit the cells and writes each edit through it.
    std::function<void(int row, int column, const QString& value)> edit;
};

// The only way the screen models and the engine speak to the person. The Qt screens, the console and the
// tests each answer it in their own way.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const Message& m) = 0;
    // Yes/No with the question mark, No the default; true means Yes.
    virtual bool ask(const Message& m) = 0;
    // The open-file dialog; an empty folder means no starting folder and no pattern.
    // Empty when the person cancels.
    virtual std::optional<QString> chooseFile(const QString& folder, const QString& pattern) = 0;
    // Waits until the person closes the window.
    virtual void browse(const BrowseTable& table) = 0;
    // A wait message that goes away by itself.
    virtual void wait(const QString& text, int ms) = 0;
    // Progress of a long step: done of total items; done == total ends the notice.
    virtual void progress(const QString& text, qint64 done, qint64 total) = 0;
    // The folder dialog, starting in `folder`; empty when the person cancels.
    virtual std::optional<QString> chooseFolder(const QString& folder, const QString& title,
                                                const QString& prompt) = 0;
    // Prints the text on the printer the person chooses, showing nothing on screen; false when
    // the person cancels or nothing could be printed.
    virtual bool print(const QString& title, const QString& text) = 0;
    // Opens a web page, a local file or a mail address with the system's own handler; false
    // when the system could not open it. The caller decides beforehand what is safe to open.
    virtual bool openLink(const QUrl& link) = 0;
};
