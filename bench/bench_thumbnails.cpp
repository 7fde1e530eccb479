// The thumbnail read of large few-colour pictures: for each, a fresh process reads the file and
// makes the screenshot thumbnail (600 pixels on the longer side) and says the time it took and the
// peak of its resident memory, and that peak above what it held before the read. The peak is the
// kernel's high-water mark of the process's own memory (VmHWM): getrusage's maxrss would carry the
// parent's over into the child.
#include "LocalScreenshots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// One read in this process: "<ms> <peak kB> <before kB> <thumbnail width>x<height>".
int child(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const std::optional<QByteArray> thumbnail = jpegThumbnail(bytes, LocalScreenshots::thumbnailSize);
    const qint64 ms = timer.elapsed();
    const QSize size = thumbnail ? QImage::fromData(*thumbnail).size() : QSize();
    std::printf("%lld %ld %ld %dx%d\n", ms, peakKilobytes(), before, size.width(), size.height());
    return 0;
}

bool write(const QString &path, QSize size, QImage::Format format)
{
    QImage image(size, format);
    if (image.isNull())
        return false;
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(20, 40, 60), qRgb(255, 255, 255)});
    image.fill(0);
    QImageWriter writer(path, "png");
    writer.setQuality(0);
    return writer.write(image);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        QGuiApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    struct Case {
        const char *name;
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {"1-bit 30000²", {30000, 30000}, QImage::Format_Mono},
        {"1-bit 32000²", {32000, 32000}, QImage::Format_Mono},
        {"grey 11500²", {11500, 11500}, QImage::Format_Grayscale8},
        {"1-bit 6000²", {6000, 6000}, QImage::Format_Mono},
    };
    QTemporaryDir dir;
    std::printf("%-14s %10s %9s %12s %12s %s\n", "picture", "file kB", "time ms", "peak MB", "above MB", "thumbnail");
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        if (!write(path, c.size, c.format)) {
            std::fprintf(stderr, "could not write %s\n", c.name);
            return 1;
        }
        QProcess read;
        read.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), path});
        if (!read.waitForFinished(120000) || read.exitCode() != 0) {
            std::fprintf(stderr, "the read of %s did not finish\n", c.name);
            return 1;
        }
        long long ms = 0;
        long peak = 0;
        long before = 0;
        char size[64] = {};
        if (std::sscanf(read.readAllStandardOutput().constData(), "%lld %ld %ld %63s", &ms, &peak, &before, size) != 4)
            return 1;
        std::printf("%-14s %10lld %9lld %12.1f %12.1f %s\n", c.name, QFile(path).size() / 1024, ms, peak / 1024.0,
                    (peak - before) / 1024.0, size);
    }
    return 0;
}
