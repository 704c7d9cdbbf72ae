/*
 * Reads the process's memory figures from /proc/self/status and resets the peak through
 * /proc/self/clear_refs.
 */
#include "PeakMemory.h"

#include <QFile>

namespace {

qint64 StatusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    // The kernel counts in kB: "VmHWM: 2048 kB" gives 2097152 bytes. A missing field gives -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

}

namespace PeakMemory {

bool reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 peakBytes() { return StatusField("VmHWM"); }

qint64 currentBytes() { return StatusField("VmRSS"); }

}
