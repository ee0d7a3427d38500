#pragma once

// What the benchmark programs share: their output streams and the process's memory figures.

#include <sys/resource.h>

#include <QFile>
#include <QTextStream>

inline QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

inline QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The process's peak resident size so far, in KiB.
inline long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// The process's resident size now, in KiB.
inline long currentRssKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}
