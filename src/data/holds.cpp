#include "data/holds.h"

#include <unistd.h>

#include <vector>

#include "data/server_location.h"
#include "data/server_locks.h"
#include "data/tallivar_error.h"

namespace {

LockRange rangeOf(HoldMode mode) {
    return mode == HoldMode::Exclusive ? LockFiles::exclusiveHold() : LockFiles::sharedHold();
}

}  // namespace

TableHolds::TableHolds(QString folder)
    : folder_(std::move(folder)), holderFile_(LockFiles::lockFolderOf(folder_)) {
    if (ServerLocation::names(folder_)) server_ = std::make_unique<ServerLocks>(folder_);
}

// A change of mode gives the former lock back first, and takes it again when the new one is
// refused; false when the hold is refused.
bool TableHolds::holdOnServer(const QString& table, std::optional<HoldMode> former, HoldMode mode) {
    if (former) server_->releaseHold(table, *former);
    if (server_->tryHold(table, mode)) return true;
    if (former && !server_->tryHold(table, *former)) held_.remove(table.toLower());
    return false;
}

TableHolds::~TableHolds() { releaseAll(); }

// A change of mode is one lock call on the same open file, so a refused one leaves the former
// hold as it was; going from exclusive to shared keeps byte 0 and gives back the records.
bool TableHolds::take(int fd, std::optional<HoldMode> former, HoldMode mode, const QString& statement) {
    if (!LockFiles::tryLock(fd, rangeOf(mode), statement)) return false;
    if (former == HoldMode::Exclusive && mode == HoldMode::Shared)
        LockFiles::unlock(fd, LockFiles::everyRecord());
    return true;
}

void TableHolds::hold(const QString& table, HoldMode mode) {
    if (holdOne(table, mode)) sayWhatIsHeld();
}

bool TableHolds::holdOne(const QString& table, HoldMode mode) {
    const QString key = table.toLower();
    const QString statement = QStringLiteral("hold ") + table;
    const auto found = held_.constFind(key);
    const std::optional<HoldMode> former =
        found == held_.cend() ? std::nullopt : std::optional<HoldMode>(found->mode);
    if (former == mode) return false;
    if (server_) {
        if (!holdOnServer(table, former, mode)) {
            const std::optional<LockFiles::Conflict> conflict = server_->holdConflict(table, mode);
            throw TallivarError(
                ErrorNumber::FileInUse,
                QStringLiteral("File is in use by another: %1 (%2)")
                    .arg(table, conflict ? conflict->describe() : QStringLiteral("held by another")),
                statement);
        }
        held_.insert(key, {-1, mode});
        return true;
    }
    const int fd = former ? found->fd : LockFiles::openLockFile(folder_, table, statement);
    if (!take(fd, former, mode, statement)) {
        const std::optional<LockFiles::Conflict> conflict =
            LockFiles::conflictWith(fd, folder_, table, rangeOf(mode), holderFile_.path());
        if (!former) ::close(fd);
        QString text = QStringLiteral("File is in use by another: %1").arg(table);
        if (conflict) text += QStringLiteral(" (%1)").arg(conflict->describe());
        throw TallivarError(ErrorNumber::FileInUse, text, statement);
    }
    held_.insert(key, {fd, mode});
    return true;
}

void TableHolds::holdAll(const QStringList& tables, HoldMode mode) {
    QStringList taken;
    try {
        for (const QString& t : tables) {
            const bool had = isHeld(t);
            holdOne(t, mode);
            if (!had) taken << t;
        }
    } catch (...) {
        for (const QString& t : taken) release(t);
        throw;
    }
    sayWhatIsHeld();  // once for the lot
}

void TableHolds::release(const QString& table) {
    const auto held = held_.constFind(table.toLower());
    if (held == held_.constEnd()) return;
    if (server_)
        server_->releaseHold(held.key(), held->mode);
    else
        ::close(held->fd);  // closing the only descriptor of the open file drops its locks
    held_.erase(held);
    sayWhatIsHeld();
}

void TableHolds::releaseAll() {
    if (server_)
        for (auto h = held_.cbegin(); h != held_.cend(); ++h) server_->releaseHold(h.key(), h->mode);
    else
        for (const Held& h : std::as_const(held_)) ::close(h.fd);
    held_.clear();
    sayWhatIsHeld();
}

void TableHolds::sayWhatIsHeld() {
    if (server_) return;  // the server's own lock table says who holds what
    QHash<QString, std::vector<LockRange>> locks;
    for (auto h = held_.cbegin(); h != held_.cend(); ++h) locks.insert(h.key(), {rangeOf(h->mode)});
    holderFile_.update(locks);
}

std::optional<HoldMode> TableHolds::mode(const QString& table) const {
    const auto held = held_.constFind(table.toLower());
    if (held == held_.constEnd()) return std::nullopt;
    return held->mode;
}

std::optional<LockFiles::Conflict> TableHolds::conflictOn(const QString& table, HoldMode mode) const {
    if (server_) return server_->holdConflict(table, mode);
    const auto held = held_.constFind(table.toLower());
    if (held != held_.cend())
        return LockFiles::conflictWith(held->fd, folder_, table, rangeOf(mode), holderFile_.path());
    const int fd = LockFiles::openLockFile(folder_, table, QStringLiteral("hold ") + table);
    std::optional<LockFiles::Conflict> conflict =
        LockFiles::conflictWith(fd, folder_, table, rangeOf(mode), holderFile_.path());
    ::close(fd);
    return conflict;
}

std::optional<QString> TableHolds::holderOf(const QString& table) const {
    const std::optional<LockFiles::Conflict> conflict = conflictOn(table, HoldMode::Exclusive);
    if (!conflict || !conflict->holder) return std::nullopt;
    return conflict->holder->describe();
}
