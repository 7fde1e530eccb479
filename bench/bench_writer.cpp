// Uploads a 500 MB app preview from disk and 30 screenshots of 3 MB to the loopback App Store
// Connect, every answer held back 20 ms, and reports wall time, request count and the peak
// resident memory above the idle process. The preview is read part by part and hashed as it
// streams, so the peak must stay far below the file's size.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 megabyte = 1024 * 1024;

// "VmRSS" or "VmHWM" of this process, in kB.
qint64 memoryKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak (VmHWM) again from the current size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(int(megabyte), Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        for (int i = 0; i < chunk.size(); i += 4096)
            chunk[i] = char(written / megabyte + i); // every megabyte differs
        if (file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - written)) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr qint64 previewSize = 500 * megabyte;
    constexpr int screenshots = 30;
    constexpr qint64 screenshotSize = 3 * megabyte;
    constexpr int delayMs = 20;
    constexpr qint64 partSize = 8 * megabyte;

    QTemporaryDir folder;
    const QString previewPath = folder.filePath(QStringLiteral("preview.mp4"));
    if (!folder.isValid() || !writeFile(previewPath, previewSize)) {
        std::fprintf(stderr, "could not write the preview file\n");
        return 1;
    }

    FakeAppStoreConnect peer;
    Bench::start(peer);
    // The peer lives in this process: it must not keep every part it received.
    peer.server().setBodyRecordLimit(64 * 1024);
    FakeASCAppModel model;
    model.install(peer);
    const QString appID = model.addGeneratedApp(QStringLiteral("6400000001"), 1, 1, 0);
    const QString localizationID = appID + QStringLiteral("-loc-0");
    const QString setID = localizationID + QStringLiteral("-set-0");
    model.put(QStringLiteral("appPreviewSets"), QStringLiteral("pset-1"), QJsonObject{{QStringLiteral("previewType"), QStringLiteral("IPHONE_67")}});
    model.setAnswerDelay(delayMs);

    Bench::PeerWriter rig(peer);
    Writer &writer = rig.writer;

    const qint64 idleKB = memoryKB("VmRSS");
    resetPeak();

    // The preview, from disk.
    model.setUploadPlan({.partSize = partSize, .method = "PUT", .headers = {{QStringLiteral("Content-Type"), QStringLiteral("video/mp4")}}});
    auto file = AssetFile::open(previewPath);
    if (!file) {
        std::fprintf(stderr, "%s\n", qPrintable(file.error()));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const auto preview = QCoro::waitFor(writer.uploadPreview(file.value(), QStringLiteral("preview.mp4"), QStringLiteral("video/mp4"),
                                                             QStringLiteral("pset-1")));
    const qint64 previewMs = timer.elapsed();
    if (!preview) {
        std::fprintf(stderr, "preview upload failed: %s\n", qPrintable(preview.error().errorDescription()));
        return 1;
    }
    const qsizetype previewRequests = rig.client.requestLog().size();
    const qint64 previewPeakKB = memoryKB("VmHWM");

    // The screenshots, each held in memory as the apply holds a decrypted one.
    model.setUploadPlan({.partSize = partSize, .method = "PUT", .headers = {{QStringLiteral("Content-Type"), QStringLiteral("image/png")}}});
    timer.restart();
    for (int i = 0; i < screenshots; ++i) {
        QByteArray bytes(int(screenshotSize), char('a' + i % 26));
        const auto shot = QCoro::waitFor(writer.uploadScreenshot(bytes, QStringLiteral("shot%1.png").arg(i), setID, {}));
        if (!shot) {
            std::fprintf(stderr, "screenshot %d failed: %s\n", i, qPrintable(shot.error().errorDescription()));
            return 1;
        }
    }
    const qint64 screenshotsMs = timer.elapsed();
    const qsizetype allRequests = rig.client.requestLog().size();
    const qint64 peakKB = memoryKB("VmHWM");

    std::printf("preview %lld MB in %lld parts of %lld MB: wall %lld ms, %lld requests, peak %lld MB above idle (%lld MB)\n",
                static_cast<long long>(previewSize / megabyte), static_cast<long long>((previewSize + partSize - 1) / partSize),
                static_cast<long long>(partSize / megabyte), static_cast<long long>(previewMs),
                static_cast<long long>(previewRequests), static_cast<long long>((previewPeakKB - idleKB) / 1024),
                static_cast<long long>(idleKB / 1024));
    std::printf("%d screenshots of %lld MB: wall %lld ms, %lld requests\n", screenshots,
                static_cast<long long>(screenshotSize / megabyte), static_cast<long long>(screenshotsMs),
                static_cast<long long>(allRequests - previewRequests));
    std::printf("total: wall %lld ms, %lld requests, %d ms per answer, peak %lld MB above idle\n",
                static_cast<long long>(previewMs + screenshotsMs), static_cast<long long>(allRequests), delayMs,
                static_cast<long long>((peakKB - idleKB) / 1024));
    if (peakKB - idleKB > 100 * 1024) {
        std::fprintf(stderr, "peak memory is more than 100 MB above idle\n");
        return 1;
    }
    return 0;
}
