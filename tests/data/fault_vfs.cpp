#include "data/fault_vfs.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <array>

namespace {

struct Plan {
    QByteArray watched;  // the database file's full path; its WAL and journal begin with it
    std::array<int, 2> calls{};
    std::array<int, 2> failAt{};
    int code = SQLITE_OK;
    bool fired = false;
};

Plan* plan = nullptr;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;

// The shim's file: SQLite allocates szOsFile bytes, the real VFS's file follows ours.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

bool failsNow(sqlite3_file* f, FaultInjection::Call call) {
    if (!plan || !reinterpret_cast<ShimFile*>(f)->watched) return false;
    if (++plan->calls[call] != plan->failAt[call]) return false;
    plan->fired = true;
    return true;
}

int shimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (failsNow(f, FaultInjection::Write)) return plan->code;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}

int shimSync(sqlite3_file* f, int flags) {
    if (failsNow(f, FaultInjection::Sync)) return plan->code;
    return real(f)->pMethods->xSync(real(f), flags);
}

// Everything else is the real file's own. The default (unix) VFS gives every file the
// methods of version 3, so the shared-memory and memory-map calls are always there.
int shimClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int shimRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shimUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

const sqlite3_io_methods shimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

bool isWatched(const char* name) { return name && plan && QByteArray(name).startsWith(plan->watched); }

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->watched = isWatched(name);
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even when the open failed.
    file->pMethods = shim->real->pMethods ? &shimMethods : nullptr;
    return rc;
}

void registerShim() {
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        // The real VFS's other methods (paths, access, time, randomness) serve the shim as they are.
        shimVfs = *realVfs;
        shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
        shimVfs.zName = FaultInjection::VfsName;
        shimVfs.pNext = nullptr;
        shimVfs.xOpen = shimOpen;
    }
    sqlite3_vfs_register(&shimVfs, 1);
}

// SQLite names a file by its full path, with symbolic links resolved.
QByteArray fullPath(const QString& path) {
    const QFileInfo file(path);
    return QDir(file.absolutePath()).canonicalPath().toUtf8() + '/' + file.fileName().toUtf8();
}

}  // namespace

FaultInjection::FaultInjection(const QString& databasePath) {
    static Plan thePlan;
    thePlan = Plan();
    thePlan.watched = fullPath(databasePath);
    plan = &thePlan;
    registerShim();
}

FaultInjection::~FaultInjection() {
    plan = nullptr;  // connections opened through the shim go on, untouched
    sqlite3_vfs_register(realVfs, 1);
}

void FaultInjection::failAt(Call call, int n, int sqliteCode) {
    plan->calls = {};
    plan->failAt = {};
    plan->failAt[call] = n;
    plan->code = sqliteCode;
    plan->fired = false;
}

int FaultInjection::calls(Call call) const { return plan->calls[call]; }

bool FaultInjection::fired() const { return plan->fired; }
