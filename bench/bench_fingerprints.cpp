/*
 * Draws a set of PNG screenshots in memory, gives the same set to two subjects and runs
 * LookalikeEngine over the pair several times. While a run is awaited, a 1 ms timer ticks on the
 * main thread, and the widest gap between two ticks tells how long that thread was held up. Each
 * round adds one wall time and one longest gap, and the medians are printed at the end with the
 * readings of the last round.
 */
#include "LookalikeEngine.h"

#include <QBuffer>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The look-alike run's fingerprints of 60 own screenshots of 1290 × 2796 pixels (PNG): the wall
// time with every core free to help, and the longest stretch the main thread was kept from its
// event loop meanwhile.
namespace {

constexpr int shots = 60;
constexpr int runs = 5;

// A screenshot-like picture: a gradient backdrop, a few panels and some text-like noise, so that
// the PNG decoder has real work.
QByteArray screenshot(int seed)
{
    QImage image(1290, 2796, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient backdrop(0, 0, 0, image.height());
    // The hue steps by 37 degrees per seed and wraps at 360: seed 10 gives 370 % 360 = 10. As 37
    // and 360 share no factor, the 60 seeds give 60 different hues.
    backdrop.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 230));
    backdrop.setColorAt(1, QColor::fromHsv((seed * 37 + 60) % 360, 160, 120));
    painter.fillRect(image.rect(), backdrop);
    // A fixed seed per picture, so that each start of the bench draws the same panels and lines.
    QRandomGenerator random(quint32(seed + 1));
    // Everything stays inside the picture: the last panel starts at 400 + 5 * 380 = 2300 and ends
    // at 2620 of 2796 rows.
    for (int panel = 0; panel < 6; ++panel) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 60, 250));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(90, 400 + panel * 380, 1110, 320), 40, 40);
        for (int line = 0; line < 5; ++line)
            painter.fillRect(QRect(140, 440 + panel * 380 + line * 52, 300 + random.bounded(700), 22),
                             QColor::fromHsv(random.bounded(360), 40, 80));
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<QByteArray> images;
    qint64 bytes = 0;
    for (int i = 0; i < shots; ++i) {
        images.append(screenshot(i));
        bytes += images.last().size();
    }

    QNetworkAccessManager session;
    const LookalikeEngine engine(&session);
    LookalikeEngine::Subject own{.id = QStringLiteral("me"),
                                 .name = QStringLiteral("Streaky"),
                                 .seller = QString(),
                                 .own = true,
                                 .text = QString(),
                                 .iconURL = std::nullopt,
                                 .icon = std::nullopt,
                                 .screenshots = images,
                                 .screenshotURLs = {}};
    // One other own app with the same screenshots, so that the run fingerprints all 120 and
    // compares them.
    LookalikeEngine::Subject other = own;
    // Only the id and name differ; the copied list of screenshots shares its data with the first
    // subject's.
    other.id = QStringLiteral("own-1");
    other.name = QStringLiteral("Streaky Lite");

    QList<double> walls;
    QList<double> blocks;
    QString measured;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer gap;
        double longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        // A tick that comes 30 ms after the one before raises the longest gap to 30 ms. An idle
        // event loop still reads about 1 ms, the timer's interval, and not 0.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        QElapsedTimer wall;
        wall.start();
        gap.start();
        tick.start();
        // waitFor() spins an event loop until the task is done, which lets the timer fire during
        // the run.
        const LookalikeEngine::Report report = QCoro::waitFor(engine.run(own, {other}));
        tick.stop();
        walls.append(double(wall.nsecsElapsed()) / 1e6);
        blocks.append(longest);
        measured = report.items.isEmpty() ? QString() : report.items.first().measured;
    }
    // Sorted, the middle of the five values is the median, and the last of the blocks is the
    // worst.
    std::sort(walls.begin(), walls.end());
    std::sort(blocks.begin(), blocks.end());
    // The time per image divides by both sets: a median of 1200 ms over 2 * 60 images prints as
    // 10.0 ms. The size in MB is that of one set.
    std::printf("look-alike run over 2 × %d screenshots of 1290 × 2796 PNG (%.1f MB each set), %d cores: wall median "
                "%.0f ms (per image %.1f ms), main thread's longest block median %.1f ms, worst %.1f ms (%d runs)\n"
                "  readings: %s\n",
                shots, double(bytes) / 1e6, QThread::idealThreadCount(), walls.at(walls.size() / 2),
                walls.at(walls.size() / 2) / (2 * shots), blocks.at(blocks.size() / 2), blocks.last(), runs,
                qPrintable(measured));
    return 0;
}
