// Keyframe sampling cost per sample, and the CPU time of one frame of a window with 40 sticker buttons.
#include "Keyframes.h"
#include "MascotKeyframes.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Times the whole loop and divides by the sample count, as a single sample is too short for the
// clock. The figure therefore holds progress(), pose() and the loop's own small cost.
void benchSampling()
{
    const CSSAnimation spin{.keyframes = MascotKeyframes::headSpin(), .duration = 2.4, .ease = {0.42, 0, 0.58, 1},
                            .delay = 0, .iterations = CSSAnimation::infinite, .alternate = false,
                            .fill = CSSAnimation::Fill::none};
    constexpr int samples = 2'000'000;
    double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < samples; ++i) {
        // In steps of 1/120 s a cycle of 2.4 s takes 288 samples, so the 2,000,000 samples run
        // through about 6,944 cycles.
        const double elapsed = i * (1.0 / 120.0);
        const std::optional<double> progress = spin.progress(elapsed);
        // The summed rotation is printed below, which keeps the compiler from dropping the work as
        // unused. Where progress() gives no value, the pose is taken at 0.
        sink += spin.keyframes.pose({}, progress.value_or(0), spin.ease).rotation;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("keyframe sampling (headSpin, 8 points, pose): %.3f us per sample (checksum %.1f)\n",
                seconds * 1e6 / samples, sink);
}

void benchStickerWindow()
{
    QQuickView view;
    // Has to come before setData(), which resolves the scene's imports.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
import QtQuick
import Velmo.Design
Rectangle {
    width: 1280; height: 800; color: Theme.base
    Grid {
        x: 20; y: 20; columns: 5; spacing: 24
        Repeater {
            model: 40
            StickerButton { width: 220; kind: index % 4; text: "Sticker button " + index }
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    QObject *root = component.create();
    if (!root) {
        std::printf("scene failed: %s\n", qPrintable(component.errorString()));
        return;
    }
    view.setContent(component.url(), &component, root);
    view.show();
    (void)view.grabWindow(); // warm up: glyph caches, first layout

    constexpr int frames = 200;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    // The colour alternates between 0xFEFEFE for even i and white for odd i, so that each turn
    // really changes the property. grabWindow() renders and reads back before it returns, so the
    // frames need no event loop.
    for (int i = 0; i < frames; ++i) {
        // A change that dirties every button, as a theme switch would.
        root->setProperty("color", i % 2 ? QColor(Qt::white) : QColor(0xFE, 0xFE, 0xFE));
        (void)view.grabWindow();
    }
    // CPU time of the whole process in seconds: 0.6 s over the 200 frames prints as 3.00 ms per
    // frame.
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("40 sticker buttons, 1280x800, %s renderer: %.2f ms CPU, %.2f ms wall per frame (with read-back)\n",
                qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("default"))), cpu * 1e3 / frames,
                wall * 1e3 / frames);
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application object exists, since its constructor picks the platform plugin.
    // The platform is forced, while a QT_QUICK_BACKEND from the caller is kept.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchSampling();
    benchStickerWindow();
    return 0;
}
