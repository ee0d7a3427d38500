#include "data/shared_files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/tallivar_error.h"

namespace SharedFiles {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

bool statOf(const QString& path, struct stat* st) { return ::stat(encoded(path).constData(), st) == 0; }

QString userName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid) {
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

bool isMemberOf(gid_t gid) {
    if (::getegid() == gid) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == gid) return true;
    return false;
}

// "0664 (rw-rw-r--)"; a setgid folder shows its s.
QString modeText(mode_t mode) {
    const char* letters = "rwxrwxrwx";
    QString bits;
    for (int i = 0; i < 9; ++i) bits += (mode & (0400 >> i)) ? QLatin1Char(letters[i]) : QLatin1Char('-');
    if (mode & S_ISGID) bits[5] = (mode & S_IXGRP) ? QLatin1Char('s') : QLatin1Char('S');
    return QStringLiteral("%1 (%2)").arg(mode & 07777, 4, 8, QLatin1Char('0')).arg(bits);
}

// The group and mode that a new file or folder of `parent` gets: the owner's choice of group
// is not ours to keep, so only the mode and group are set, each where the system lets us.
void share(int fd, const QByteArray& path, const struct stat& parent, mode_t mode) {
    struct stat st {};
    const bool known = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(path.constData(), &st) == 0;
    if (known && st.st_gid != parent.st_gid) {
        // EPERM when the user is no member of the folder's group: the file keeps the user's.
        if (fd >= 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), parent.st_gid);
        else
            (void)::chown(path.constData(), static_cast<uid_t>(-1), parent.st_gid);
    }
    // chmod is not masked by the umask; a failure leaves the file private to its owner, which
    // the next user is then told about by name.
    if (fd >= 0)
        (void)::fchmod(fd, mode);
    else
        (void)::chmod(path.constData(), mode);
}

// A missing right names `denied` with its owner and mode; any other cause is `what` failed.
TallivarError refusal(int errnoValue, const QString& denied, const QString& what, const QString& statement) {
    if (errnoValue == EACCES || errnoValue == EPERM) return noWriteAccess(errnoValue, denied, statement);
    const QFileInfo info(denied);
    return fileError(errnoValue, ErrorNumber::WriteFailed, info.isDir() ? denied : info.absolutePath(), what,
                     statement);
}

QString tempNameBeside(const QString& path, int attempt) {
    return QStringLiteral("%1.new-%2-%3").arg(path).arg(::getpid()).arg(attempt);
}

}  // namespace

mode_t fileModeIn(mode_t folderMode) { return 0644 | (folderMode & S_IWGRP); }

mode_t folderModeIn(mode_t folderMode) { return 0755 | (folderMode & (S_IWGRP | S_ISGID)); }

void shareNewFile(int fd, const QString& folder) {
    struct stat parent {};
    if (statOf(folder, &parent)) share(fd, {}, parent, fileModeIn(parent.st_mode));
}

void shareNewPath(const QString& path, const QString& folder) {
    struct stat parent {
    }, file{};
    if (!statOf(folder, &parent) || ::lstat(encoded(path).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return;
    share(-1, encoded(path), parent, fileModeIn(parent.st_mode));
}

void makeSharedFolder(const QString& parent, const QString& name, const QString& statement) {
    const QString path = QDir(parent).filePath(name);
    struct stat st {};
    if (statOf(path, &st)) return;
    struct stat parentStat {};
    if (!statOf(parent, &parentStat))
        throw fileError(errno, ErrorNumber::FileMissing, parent, QStringLiteral("Cannot read %1").arg(parent),
                        statement);
    // Made under another name and renamed into place once its mode is set, so that no other
    // user ever finds it with the creator's umask still on it.
    for (int attempt = 0;; ++attempt) {
        const QString temp = tempNameBeside(path, attempt);
        if (::mkdir(encoded(temp).constData(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw refusal(errno, parent, QStringLiteral("Cannot create ") + path, statement);
        }
        // Set through a descriptor of the folder made, whatever its name may meanwhile point to.
        const int made = ::open(encoded(temp).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0) {
            share(made, {}, parentStat, folderModeIn(parentStat.st_mode));
            ::close(made);
        }
        if (::renameat2(AT_FDCWD, encoded(temp).constData(), AT_FDCWD, encoded(path).constData(),
                        RENAME_NOREPLACE) == 0)
            return;
        const int cause = errno;
        ::rmdir(encoded(temp).constData());
        if (cause == EEXIST) return;  // another copy made it meanwhile
        throw refusal(cause, parent, QStringLiteral("Cannot create ") + path, statement);
    }
}

int openShared(const QString& path, const QString& statement) {
    const QByteArray target = encoded(path);
    // Never through a symbolic link that another user of the folder put in its place.
    int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != ENOENT) throw refusal(errno, path, QStringLiteral("Cannot open ") + path, statement);
    const QString folder = QFileInfo(path).absolutePath();
    for (int attempt = 0;; ++attempt) {
        // Linked into place once shared, so no other user finds it with the creator's mode.
        const QByteArray temp = encoded(tempNameBeside(path, attempt));
        fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw refusal(errno, folder, QStringLiteral("Cannot open ") + path, statement);
        shareNewFile(fd, folder);
        const int linked = ::link(temp.constData(), target.constData()) == 0 ? 0 : errno;
        ::unlink(temp.constData());
        if (linked == 0) return fd;
        ::close(fd);
        if (linked != EEXIST) throw refusal(linked, folder, QStringLiteral("Cannot open ") + path, statement);
        fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);  // another copy linked it first
        if (fd >= 0) return fd;
        throw refusal(errno, path, QStringLiteral("Cannot open ") + path, statement);
    }
}

TallivarError noWriteAccess(int errnoValue, const QString& path, const QString& statement) {
    // An immutable file or folder is no matter of owner and mode: the folder's cause says so.
    if ((errnoValue != EACCES && errnoValue != EPERM) || isImmutable(path)) {
        const QFileInfo info(path);
        return fileError(errnoValue, ErrorNumber::WriteFailed, info.isDir() ? path : info.absolutePath(),
                         QStringLiteral("Cannot write %1").arg(path), statement);
    }
    return TallivarError::explained(ErrorNumber::ReadOnlyMedia, noWriteAccessText(path), statement);
}

QString noWriteAccessText(const QString& path) {
    struct stat st {};
    if (!statOf(path, &st)) return QStringLiteral("You may not write %1").arg(path);
    const bool folder = S_ISDIR(st.st_mode);
    const QString kind = folder ? QStringLiteral("folder") : QStringLiteral("file");
    const QString group = groupName(st.st_gid);
    QString text = QStringLiteral("You may not write the %1 %2: it belongs to user %3 and group %4, mode %5.")
                       .arg(kind, path, userName(st.st_uid), group, modeText(st.st_mode));
    const QString me = userName(::geteuid());
    if (!(st.st_mode & S_IWGRP)) {
        text += QStringLiteral(
                    "\n\nIts group may not write it. Ask %1 or the administrator to run: chmod g+w%2 '%3'")
                    .arg(userName(st.st_uid), folder ? QStringLiteral("s") : QString(), path);
    } else if (!isMemberOf(st.st_gid)) {
        text += QStringLiteral(
                    "\n\nUser %1 is no member of group %2. Ask the administrator to run: "
                    "usermod -aG %2 %1 (then log in again)")
                    .arg(me, group);
    } else {
        text += QStringLiteral(
                    "\n\nThe system refused although group %1 may write it: ask the administrator "
                    "to check the folder's access lists (getfacl '%2')")
                    .arg(group, path);
    }
    return text;
}

}  // namespace SharedFiles
