#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that does not exist yet, whole: its content is written and synced under no
// name (or a temporary one), then it takes its name in one step and the folder is synced. A
// kill or a power cut at any moment leaves either no file or the whole one. A file that
// another process gave the name meanwhile is left as it is: false then. A failure is thrown as
// TallivarError numbered by its cause (a full disk, read-only media, ...).
bool writeNewFileWhole(const QString& path, const QByteArray& content);
