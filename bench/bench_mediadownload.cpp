// Downloads 400 screenshots (thumbnail and full image each) from a loopback image host whose
// every answer waits 20 ms, six jobs at a time, into a vault in a temporary folder; the run ends
// with the vault's one sync.

#include "MediaDownloader.h"
#include "MediaVault.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Sends without waiting for the client to acknowledge what went before (TCP_NODELAY), as web
// servers do: otherwise the answer's body waits behind its header for the loopback's delayed
// acknowledgement, 40 ms an answer, and this benchmark would measure that.
class ImageHostSockets : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int jobsPerRun = 400;
    // An optional first argument sets another latency (0 shows the host's own cost per answer).
    const int delayMs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    constexpr int runs = 3;

    // BENCH_BODY_BYTES sets the answer size (60 KB, a typical thumbnail, by default).
    const int bodyBytes = qEnvironmentVariableIntValue("BENCH_BODY_BYTES");
    const QByteArray image(bodyBytes > 0 ? bodyBytes : 60 * 1024, 'x');
    QHttpServer host;
    auto *sockets = new ImageHostSockets;
    if (!sockets->listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "the image host did not start\n");
        return 1;
    }
    host.bind(sockets);
    qsizetype requests = 0;
    host.setMissingHandler([&](const QHttpServerRequest &, QHttpServerResponder &&responder) {
        ++requests;
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(delayMs, [held, &image] { held->write(image, "image/png"); });
    });
    const QString baseURL = QStringLiteral("http://127.0.0.1:%1").arg(sockets->serverPort());

    QTemporaryDir dir;
    const auto vault = MediaVault::open(dir.path(), QByteArray(32, '\x11'));
    if (!vault) {
        std::fprintf(stderr, "vault: %s\n", qPrintable(vault.error().message()));
        return 1;
    }
    const QUuid project = QUuid::createUuid();
    QList<MediaDownloadJob> jobs;
    for (int i = 0; i < jobsPerRun; ++i) {
        const QString base = baseURL + QStringLiteral("/img/%1/").arg(i);
        jobs.append({QUuid::createUuid(), project, QUrl(base + "1290x2796bb.png"), QUrl(base + "400x866bb.png")});
    }
    const double ideal = double(jobsPerRun) * 2 * delayMs / MediaDownloader::maxInFlight;
    std::printf("%d jobs (thumbnail + full image), %lld-byte answers after %d ms, ideal %d x 2 x %d / %d = %.0f ms\n",
                jobsPerRun, static_cast<long long>(image.size()), delayMs, jobsPerRun, delayMs,
                MediaDownloader::maxInFlight, ideal);
    for (int run = 1; run <= runs; ++run) {
        requests = 0;
        MediaDownloader downloader(vault.value());
        QElapsedTimer timer;
        timer.start();
        const QList<MediaDownloadResult> results = QCoro::waitFor(downloader.run(jobs, {}));
        const qint64 elapsed = timer.elapsed();
        qsizetype stored = 0;
        for (const MediaDownloadResult &result : results)
            stored += (result.thumbnailPath ? 1 : 0) + (result.originalPath ? 1 : 0);
        std::printf("run %d: wall %lld ms (%.2f x ideal), %lld requests, %lld files stored\n", run,
                    static_cast<long long>(elapsed), double(elapsed) / ideal,
                    static_cast<long long>(requests), static_cast<long long>(stored));
    }
    return 0;
}
