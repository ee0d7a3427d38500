#pragma once

#include <QString>
#include <functional>
#include <optional>

// Data folders on network and user-space (FUSE) file systems. SQLite's locks cannot be trusted
// there, and its write-ahead log does not work over a network at all, so such a folder is
// refused for writing unless the administrator allows it (host value allowNetworkFolder); then
// its database runs with a rollback journal and holds its file locked while open.
namespace NetworkFolders {

// The network or FUSE file system a folder is on ("NFS", "SMB/CIFS", "FUSE (fuse.sshfs)");
// nothing for a local one, or when the system does not say.
std::optional<QString> fileSystemOf(const QString& folder);

// The administrator's leave for this run.
void setAllowed(bool allowed);
bool allowed();

// Refuses (TallivarError 111, the message naming the file system and the reason) writing into a
// folder on a network file system when that is not allowed. True when the folder is on one and
// allowed: its database must then run without a write-ahead log.
bool checkBeforeWriting(const QString& folder, const QString& statement);

// The notice that a data folder on a network file system is in use, the first time one was
// opened for writing in this run; nothing after that, or when none was.
std::optional<QString> takeNotice();

// Tests: the statfs file-system type (f_type) seen for every folder, in place of the system's;
// an empty function gives the system back.
void setFileSystemTypeForTests(std::function<std::optional<long>(const QString&)> type);

}  // namespace NetworkFolders
