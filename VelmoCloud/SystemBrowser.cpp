#include "SystemBrowser.h"

#include <QCoroProcess>
#include <QProcess>

namespace {
constexpr std::chrono::milliseconds startWait{2000};
} // namespace

QCoro::Task<bool> SystemBrowser::open(QUrl address, QString opener, std::chrono::milliseconds grace)
{
    // Not owned: an opener still running when Velmo ends is left to run.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Starting takes only the fork and exec; a missing opener is known at once. Awaited, so the
    // caller's thread goes on meanwhile.
    process->start();
    if (process->state() == QProcess::NotRunning || !co_await qCoro(process).waitForStarted(startWait)) {
        process->deleteLater();
        co_return false;
    }
    if (!co_await qCoro(process).waitForFinished(grace)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    co_return opened;
}
