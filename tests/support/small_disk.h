#pragma once

#include <sys/mount.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A small tmpfs of its own for one test, to meet a full disk or a read-only file system for
// real. Mounting needs the right to (root, and a system that lets it); without it mounted() is
// false and the test says so.
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "512k") {
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }

    // Writes a filler file until the disk takes no more.
    void fill() {
        QFile filler(dir_.filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        // The last partial block: what is left, byte by byte.
        while (filler.write("f", 1) == 1 && filler.flush()) {
        }
    }

    // Every file on it must be closed for writing.
    bool remountReadOnly() {
        return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
