#include "data/fresh_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QFileInfo>

#include "data/shared_files.h"
#include "data/tallivar_error.h"

namespace {

// The file under construction: unnamed (O_TMPFILE) where the file system can, else under a
// temporary name beside its own.
struct NewFile {
    int fd = -1;
    QByteArray tempName;  // empty for an unnamed file
};

NewFile openUnnamed(const QByteArray& folder) {
    return {::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644), {}};
}

NewFile openNamed(const QByteArray& target) {
    for (int n = 0;; ++n) {
        const QByteArray name =
            target + ".new-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(n);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return {fd, name};
    }
}

// 0, or the errno of the write or sync that failed.
int writeAndSync(int fd, const QByteArray& content) {
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += n;
    }
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// 0, or the errno of the link.
int giveName(const NewFile& file, const QByteArray& target) {
    const int rc = file.tempName.isEmpty()
                       ? ::linkat(AT_FDCWD, ("/proc/self/fd/" + QByteArray::number(file.fd)).constData(),
                                  AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
                       : ::link(file.tempName.constData(), target.constData());
    return rc == 0 ? 0 : errno;
}

void discard(const NewFile& file) {
    ::close(file.fd);
    if (!file.tempName.isEmpty()) ::unlink(file.tempName.constData());
}

// 0, or the errno of the sync: a name is lasting once its folder is synced.
int syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

[[noreturn]] void refuse(int cause, const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    throw fileError(cause, ErrorNumber::WriteFailed, folder, QStringLiteral("Cannot write %1").arg(path),
                    QStringLiteral("create %1").arg(path));
}

bool write(const QString& path, const QByteArray& content, bool unnamed) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const NewFile file = unnamed ? openUnnamed(folder) : openNamed(target);
    if (file.fd < 0 && unnamed) return write(path, content, false);  // no O_TMPFILE here
    if (file.fd < 0) refuse(errno, path);
    SharedFiles::shareNewFile(file.fd, QFile::decodeName(folder));
    if (const int cause = writeAndSync(file.fd, content)) {
        discard(file);
        refuse(cause, path);
    }
    const int linkCause = giveName(file, target);
    discard(file);
    if (linkCause == EEXIST) return false;
    // Linking an unnamed file goes through /proc, which a sandbox may lack.
    if (linkCause && unnamed) return write(path, content, false);
    if (linkCause) refuse(linkCause, path);
    if (const int cause = syncFolder(folder)) refuse(cause, path);
    return true;
}

}  // namespace

bool writeNewFileWhole(const QString& path, const QByteArray& content) { return write(path, content, true); }
