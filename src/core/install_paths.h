#pragma once

#include <QString>

// The folder of the program's own data (help texts, guide pages): share/bs419 beside the
// installed program's bin/, else the source tree's data/ for a program run from its build tree.
// Empty when neither exists.
QString programDataFolder();

// The same for a program that lives in `programDir`.
QString programDataFolderFor(const QString& programDir);

// The local User Guide installed with the program: guide/ of the program's data folder.
// Empty when there is no data folder.
QString installedGuideFolder();
