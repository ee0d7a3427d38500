#include "data/network_folders.h"

#include <sys/statfs.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <utility>

#include "data/tallivar_error.h"

namespace NetworkFolders {

namespace {

struct State {
    std::mutex mutex;
    bool allowed = false;
    std::optional<QString> pendingNotice;
    bool noticeGiven = false;
    std::function<std::optional<long>(const QString&)> fakeType;
};

State& state() {
    static State s;
    return s;
}

// The magic numbers of statfs(2) for the file systems whose locks SQLite cannot rely on.
constexpr long Nfs = 0x6969, Smb = 0x517B, Cifs = 0xFF534D42, Smb2 = 0xFE534D42, Fuse = 0x65735546,
               Afs = 0x5346414F, Coda = 0x73757245, NineP = 0x01021997, Ceph = 0x00C36400, Ncp = 0x564C,
               Gfs2 = 0x01161970, Ocfs2 = 0x7461636F, Lustre = 0x0BD00BD0;

// The type the mount table gives the mount that holds the folder ("fuse.sshfs"): statfs says
// only "FUSE".
QString mountTypeOf(const QString& folder) {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return {};
    const QString path = QFileInfo(folder).canonicalFilePath();
    QString best, type;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QStringList f = QString::fromLocal8Bit(line).split(QLatin1Char(' '));
        if (f.size() < 3) continue;
        const QString point = QString(f[1]).replace(QLatin1String("\\040"), QLatin1String(" "));
        const bool holds =
            path == point || path.startsWith(point.endsWith(QLatin1Char('/')) ? point : point + '/');
        if (holds && point.size() >= best.size()) {
            best = point;
            type = f[2];
        }
    }
    return type;
}

std::optional<QString> nameOf(long type, const QString& folder) {
    switch (type) {
        case Nfs:
            return QStringLiteral("NFS");
        case Smb:
        case Cifs:
        case Smb2:
            return QStringLiteral("SMB/CIFS");
        case Fuse: {
            const QString mount = mountTypeOf(folder);
            return mount.startsWith(QLatin1String("fuse.")) ? QStringLiteral("FUSE (%1)").arg(mount)
                                                            : QStringLiteral("FUSE");
        }
        case Afs:
            return QStringLiteral("AFS");
        case Coda:
            return QStringLiteral("Coda");
        case NineP:
            return QStringLiteral("9P");
        case Ceph:
            return QStringLiteral("Ceph");
        case Ncp:
            return QStringLiteral("NCP");
        case Gfs2:
            return QStringLiteral("GFS2");
        case Ocfs2:
            return QStringLiteral("OCFS2");
        case Lustre:
            return QStringLiteral("Lustre");
        default:
            return std::nullopt;
    }
}

std::optional<long> typeOf(const QString& folder) {
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.fakeType) return s.fakeType(folder);
    }
    struct statfs fs {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0) return std::nullopt;
    return static_cast<long>(fs.f_type);
}

QString refusalText(const QString& folder, const QString& fileSystem) {
    return QStringLiteral(
               "The data folder %1 is on a network file system (%2): its books are not written there.\n\n"
               "The locks that keep two users from writing the same books at once cannot be trusted on "
               "a network file system, and books written through them can be corrupted; the database's "
               "write-ahead log does not work over a network at all.\n\n"
               "Keep books that several machines share on a PostgreSQL server (a data folder setting "
               "of postgresql://...). Where only one person at a time uses the folder, the administrator "
               "may allow it with allowNetworkFolder=true in host.ini.")
        .arg(folder, fileSystem);
}

QString noticeText(const QString& folder, const QString& fileSystem) {
    return QStringLiteral(
               "The data folder %1 is on a network file system (%2), which allowNetworkFolder allows. "
               "Its books run without a write-ahead log and are locked whole while a copy of the "
               "program has them open: one user at a time.")
        .arg(folder, fileSystem);
}

}  // namespace

std::optional<QString> fileSystemOf(const QString& folder) {
    const std::optional<long> type = typeOf(folder);
    return type ? nameOf(*type, folder) : std::nullopt;
}

void setAllowed(bool allowed) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.allowed = allowed;
}

bool allowed() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.allowed;
}

bool checkBeforeWriting(const QString& folder, const QString& statement) {
    const std::optional<QString> fileSystem = fileSystemOf(folder);
    if (!fileSystem) return false;
    if (!allowed())
        throw TallivarError::explained(ErrorNumber::ReadOnlyMedia, refusalText(folder, *fileSystem),
                                       statement);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.noticeGiven && !s.pendingNotice) s.pendingNotice = noticeText(folder, *fileSystem);
    return true;
}

std::optional<QString> takeNotice() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.pendingNotice) return std::nullopt;
    s.noticeGiven = true;
    return std::exchange(s.pendingNotice, std::nullopt);
}

void setFileSystemTypeForTests(std::function<std::optional<long>(const QString&)> type) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fakeType = std::move(type);
    s.noticeGiven = false;
    s.pendingNotice.reset();
}

}  // namespace NetworkFolders
