#pragma once

#include <sys/types.h>

#include <QString>

#include "data/tallivar_error.h"

// Files and folders that every user of a shared data folder can use. A file or folder the
// program creates in a folder takes the folder's group, and the group may write it when the
// folder lets its group write, whatever the umask of the user who happens to create it.
namespace SharedFiles {

// The mode of a new file in a folder of this mode: read and write for its owner, read for all,
// write for the group too when the folder gives its group write.
mode_t fileModeIn(mode_t folderMode);
// The same for a new folder; a setgid folder's sub-folder is setgid too, so that its files
// keep the group.
mode_t folderModeIn(mode_t folderMode);

// Gives a file this program has just created in `folder` the folder's group and mode. A group
// the user is no member of is left as the system gave it (a setgid folder gives it anyway).
void shareNewFile(int fd, const QString& folder);

// The same for a file named `path`, created by another (SQLite) that keeps its descriptor.
void shareNewPath(const QString& path, const QString& folder);

// Creates the folder `name` inside `parent`, shared as its parent is; an existing one is left
// as it is. Throws TallivarError when it cannot be created.
void makeSharedFolder(const QString& parent, const QString& name, const QString& statement);

// Opens `path` for reading and writing, creating it shared with its folder when it is missing.
// Returns the descriptor; throws TallivarError when it cannot, a missing right with
// noWriteAccess's message.
int openShared(const QString& path, const QString& statement);

// The error for a file or folder that this user may not write (errno EACCES or EPERM): the
// message names it, its owner, group and mode, and what to change. Other causes are numbered
// as fileError numbers them.
TallivarError noWriteAccess(int errnoValue, const QString& path, const QString& statement);

// What to tell a user who may not write `path`: its owner, group and mode and what to change.
QString noWriteAccessText(const QString& path);

}  // namespace SharedFiles
