#pragma once

// What the window benchmarks share: the process's resident memory and a wait for the next frame.

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

namespace Bench {

// Resident set size in MiB of this process or of the one `pid` names, or -1 where /proc cannot be read.
inline double residentMegabytes(qint64 pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Returns once the window has shown a frame, or after timeoutMs without one.
inline void waitForFrame(QQuickWindow &window, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace Bench
