#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <vector>

// One line of a control's right-click menu: a prompt with its access key, or a separator,
// and what choosing it does.
struct MenuEntry {
    QString prompt;   // empty for a separator
    QChar accessKey;  // the letter of the prompt that chooses the line from the keyboard
    bool enabled = true;
    std::function<void()> chosen;
    QString reason;  // why a line that cannot work here is disabled: its tooltip

    bool isSeparator() const { return prompt.isEmpty(); }
};

using ShortMenu = std::vector<MenuEntry>;
