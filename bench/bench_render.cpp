// One 1290 × 2796 screenshot with a framed device, a backdrop with decor and a caption, rendered to
// PNG: the median CPU time of one render per layout (goal: under 150 ms), the part of it that draws
// the picture (the rest writes the PNG), and a set of ten rendered together (goal: under 1.5 s), in
// CPU time of this process and in wall-clock time, with the PNGs' mean size.
#include "ShotComposition.h"
#include "ShotFonts.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

QImage capture(int index)
{
    QImage image(1290, 2796, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 47) % 360, 60, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 1290, 320), QColor::fromHsv((index * 47) % 360, 160, 200));
    for (int row = 0; row < 14; ++row)
        p.fillRect(QRect(80, 420 + row * 160, 1130, 110), QColor(255, 255, 255));
    return image;
}

ShotDirection set(const QString &layout, const QString &decor)
{
    ShotDirection d;
    d.background = QStringLiteral("#15142E");
    d.background2 = QStringLiteral("#2B2A5C");
    d.backgroundStyle = QStringLiteral("gradient");
    d.accent = QStringLiteral("#FFD60A");
    d.textColor = QStringLiteral("#FFFFFF");
    d.layout = layout;
    d.decor = decor;
    d.frameColor = QStringLiteral("titanium");
    d.decorSeed = 7;
    for (int i = 0; i < 10; ++i) {
        ShotDirection::Caption c;
        c.headline = QStringLiteral("Plan every meal in seconds");
        c.highlight = QStringLiteral("seconds");
        c.subline = QStringLiteral("Recipes that fit your week");
        c.badge = i == 0 ? QStringLiteral("NEW") : QString();
        d.captions.append(c);
    }
    return d;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ShotFonts::ensureRegistered();
    QList<QImage> captures;
    for (int i = 0; i < 10; ++i)
        captures.append(capture(i));
    const struct {
        const char *layout;
        const char *decor;
    } cases[] = {{"classic", "sparkles"}, {"tilted", "blobs"}, {"zoom", "waves"}, {"poster", "grid"}};
    // A layout named on the command line runs alone; with a count after it, only that many renders
    // run and nothing is printed (for a profiler).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int profiled = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
    for (const auto &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.layout))
            continue;
        const ShotDirection direction = set(QString::fromLatin1(c.layout), QString::fromLatin1(c.decor));
        if (profiled > 0) {
            for (int i = 0; i < profiled; ++i)
                (void)ShotComposition::renderPNG(ShotComposition(direction, captures, 3 + i, QSizeF(1290, 2796)), 1290, 2796);
            continue;
        }
        std::vector<double> times;
        std::vector<double> drawing;
        for (int run = 0; run < 9; ++run) {
            const ShotComposition shot(direction, captures, run % 10, QSizeF(1290, 2796));
            const double start = cpuSeconds();
            const auto png = ShotComposition::renderPNG(shot, 1290, 2796);
            times.push_back(cpuSeconds() - start);
            if (!png)
                return 1;
            // Painted on a pool thread as the renderer does (elsewhere Qt's painter wakes the pool).
            QImage image(1290, 2796, QImage::Format_RGB32);
            const double drawStart = cpuSeconds();
            QThreadPool::globalInstance()->start([&] {
                QPainter painter(&image);
                shot.paint(painter);
            });
            QThreadPool::globalInstance()->waitForDone();
            drawing.push_back(cpuSeconds() - drawStart);
        }
        QList<ShotComposition> ten;
        for (int i = 0; i < 10; ++i)
            ten.append(ShotComposition(direction, captures, i, QSizeF(1290, 2796)));
        const double setStart = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        const auto pictures = ShotComposition::renderSetPNG(ten, 1290, 2796);
        const double setWall = double(wall.nsecsElapsed()) * 1e-9;
        const double setCPU = cpuSeconds() - setStart;
        qint64 bytes = 0;
        for (const auto &picture : pictures)
            bytes += picture ? picture->png.size() : 0;
        std::printf("%-8s %-9s one render: median %.1f ms (drawing %.1f ms); a set of ten: %.2f s CPU, %.2f s wall, "
                    "%.0f KB a PNG\n",
                    c.layout, c.decor, median(times) * 1e3, median(drawing) * 1e3, setCPU, setWall,
                    double(bytes) / 10 / 1024);
    }
    return 0;
}
