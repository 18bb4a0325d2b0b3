#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <malloc.h>

// The largest rise of this process's resident set over a stretch of work. Made at its
// start: gives back what the allocator keeps, resets the high-water mark (VmHWM, through
// /proc/self/clear_refs) and notes the resident set (VmRSS). RiseKb() is VmHWM less that.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");  // resets VmHWM to the present resident set
        clear.close();
        before_ = StatusKb("VmRSS:");
    }

    long RiseKb() const { return StatusKb("VmHWM:") - before_; }

    // A figure of /proc/self/status in KB ("VmRSS:", "VmHWM:"); 0 when unknown.
    static long StatusKb(const char* key) { return FigureKb(QStringLiteral("/proc/self/status"), key); }

    // A figure in KB of a file of /proc that lists "Key:   value kB" a line (a process's
    // status or smaps_rollup); 0 when unknown.
    static long FigureKb(const QString& path, const char* key)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray& line : lines)
            if (line.startsWith(key))
                return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
        return 0;
    }

private:
    long before_ = 0;
};
