#include "data/lock_holder.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

#include "data/shared_files.h"

namespace {

constexpr const char* HoldersFolder = "holders";
constexpr const char* TempSuffix = ".tmp";

QString userName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

QString programName() {
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

QString machineName() { return QSysInfo::machineHostName(); }

// A holder file left by a process that ended on this machine: its locks went with it.
bool hasEnded(const LockHolder& h) {
    return h.machine == machineName() && h.pid > 0 && ::kill(static_cast<pid_t>(h.pid), 0) != 0 &&
           errno == ESRCH;
}

struct HolderRecord {
    LockHolder holder;
    QHash<QString, std::vector<LockRange>> locks;
};

// "key<TAB>value" lines: user, machine, process, program, then "lock<TAB>table<TAB>start<TAB>
// length<TAB>read|write" for each range.
QByteArray recordText(const LockHolder& h, const QHash<QString, std::vector<LockRange>>& locks) {
    QString text = QStringLiteral("user\t%1\nmachine\t%2\nprocess\t%3\nprogram\t%4\n")
                       .arg(h.user, h.machine)
                       .arg(h.pid)
                       .arg(h.program);
    for (auto t = locks.cbegin(); t != locks.cend(); ++t)
        for (const LockRange& r : t.value())
            text += QStringLiteral("lock\t%1\t%2\t%3\t%4\n")
                        .arg(t.key())
                        .arg(r.start)
                        .arg(r.length)
                        .arg(r.write ? QStringLiteral("write") : QStringLiteral("read"));
    return text.toUtf8();
}

std::optional<HolderRecord> readRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    HolderRecord r;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 2 && f[0] == QLatin1String("user")) r.holder.user = f[1];
        if (f.size() == 2 && f[0] == QLatin1String("machine")) r.holder.machine = f[1];
        if (f.size() == 2 && f[0] == QLatin1String("process")) r.holder.pid = f[1].toLongLong();
        if (f.size() == 2 && f[0] == QLatin1String("program")) r.holder.program = f[1];
        if (f.size() == 5 && f[0] == QLatin1String("lock"))
            r.locks[f[1]].push_back({f[2].toLongLong(), f[3].toLongLong(), f[4] == QLatin1String("write")});
    }
    return r;
}

}  // namespace

QString LockHolder::describe() const {
    QString text = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty()) text += QStringLiteral(" (%1)").arg(program);
    if (!user.isEmpty()) text += QStringLiteral(" of user %1").arg(user);
    if (!machine.isEmpty()) text += QStringLiteral(" on machine %1").arg(machine);
    return text;
}

LockHolder LockHolder::self() { return {::getpid(), programName(), userName(), machineName()}; }

bool LockRange::overlaps(const LockRange& other) const {
    const auto endOf = [](const LockRange& r) { return r.length == 0 ? INT64_MAX : r.start + r.length; };
    return start < endOf(other) && other.start < endOf(*this);
}

HolderFile::HolderFile(QString lockFolder) : lockFolder_(std::move(lockFolder)), self_(LockHolder::self()) {
    static std::atomic<int> serial{0};
    base_ = QDir(lockFolder_)
                .filePath(QStringLiteral("%1/%2-%3-%4")
                              .arg(QLatin1String(HoldersFolder), machineName())
                              .arg(::getpid())
                              .arg(serial++));
}

HolderFile::~HolderFile() { removeCurrent(); }

void HolderFile::removeCurrent() {
    if (!current_.isEmpty()) ::unlink(QFile::encodeName(current_).constData());
    current_.clear();
}

void HolderFile::update(const QHash<QString, std::vector<LockRange>>& locks) {
    bool any = false;
    for (const auto& ranges : locks) any = any || !ranges.empty();
    if (!any) return removeCurrent();
    // Naming the holder is a courtesy to the refused: a holder file that cannot be written
    // never stops the lock itself.
    try {
        SharedFiles::makeSharedFolder(lockFolder_, QLatin1String(HoldersFolder), QStringLiteral("holders"));
    } catch (...) {
        return;
    }
    // Written beside, readable by all whatever the umask, then given a name of its own before
    // the former one goes: renaming over an existing file would have the file system flush it.
    // Made afresh (never through a name another user of the folder may have put there).
    const QByteArray temp = QFile::encodeName(base_ + QLatin1String(TempSuffix));
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.constData(), flags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.constData()) == 0)
        fd = ::open(temp.constData(), flags, 0644);
    if (fd < 0) return;
    (void)::fchmod(fd, 0644);
    const QByteArray text = recordText(self_, locks);
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
    ::close(fd);
    const QString next = QStringLiteral("%1.%2").arg(base_).arg(++version_);
    if (!written || ::rename(temp.constData(), QFile::encodeName(next).constData()) != 0) {
        ::unlink(temp.constData());
        return;
    }
    removeCurrent();
    current_ = next;
}

std::optional<LockHolder> holderOf(const QString& lockFolder, const QString& table, const LockRange& range,
                                   const QString& exceptFile) {
    const QDir holders(QDir(lockFolder).filePath(QLatin1String(HoldersFolder)));
    const QString key = table.toLower();
    for (const QString& name : holders.entryList(QDir::Files)) {
        const QString path = holders.filePath(name);
        if (path.startsWith(exceptFile + QLatin1Char('.')) || name.endsWith(QLatin1String(TempSuffix)))
            continue;
        const std::optional<HolderRecord> r = readRecord(path);
        if (!r) continue;
        if (hasEnded(r->holder)) {
            QFile::remove(path);
            continue;
        }
        for (const LockRange& held : r->locks.value(key))
            if (held.overlaps(range)) return r->holder;
    }
    return std::nullopt;
}
