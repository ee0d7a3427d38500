#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// A process that holds a lock on a table, as it said in its holder file.
struct LockHolder {
    qint64 pid = 0;
    QString program;  // empty when not known
    QString user;     // empty when not known
    QString machine;  // empty when not known

    // "process 4242 (bs419) of user kim on machine desk1", leaving out what is not known.
    QString describe() const;
    // This process.
    static LockHolder self();
};

// A byte range of a table's lock file as fcntl locks it; a length of 0 runs to the end.
struct LockRange {
    qint64 start = 0;
    qint64 length = 1;
    bool write = false;

    bool overlaps(const LockRange& other) const;
};

// The file in which one holder (a TableHolds or a RecordLocks) says who it is and which ranges
// of which tables' lock files it locks. The locks themselves cannot say: an open-file lock
// belongs to no process, and another user may not look into this one's descriptors. The file
// lives in the lock folder's "holders" folder and goes when the holder does; one left by a
// process that ended on this machine is passed over and removed by the next reader.
class HolderFile {
public:
    explicit HolderFile(QString lockFolder);
    ~HolderFile();
    HolderFile(const HolderFile&) = delete;
    HolderFile& operator=(const HolderFile&) = delete;

    // Says what the holder locks now, by lower-cased table name; nothing removes the file.
    void update(const QHash<QString, std::vector<LockRange>>& locks);
    // The name every version of this holder's file starts with (followed by "." and a number).
    const QString& path() const { return base_; }

private:
    void removeCurrent();

    QString lockFolder_;
    LockHolder self_;
    QString base_;
    QString current_;  // the version written last; empty when none
    int version_ = 0;
};

// Who, other than the holder whose files start with `exceptFile`, locks a range of the table's lock file
// that overlaps `range`; nothing when no holder file says so.
std::optional<LockHolder> holderOf(const QString& lockFolder, const QString& table, const LockRange& range,
                                   const QString& exceptFile);
