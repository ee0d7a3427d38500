#pragma once

#include <QChar>
#include <QString>
#include <vector>

// One line of a control's right-click menu: a prompt with its access key, or a separator.
// A line is disabled while what it opens is not part of the program yet.
struct MenuEntry {
    QString prompt;   // empty for a separator
    QChar accessKey;  // the letter of the prompt that chooses the line from the keyboard
    bool enabled = true;

    bool isSeparator() const { return prompt.isEmpty(); }
};

using ShortMenu = std::vector<MenuEntry>;
